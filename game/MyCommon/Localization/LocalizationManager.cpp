/*
 * Keeps a map of the available locales, filled by a coroutine at start, and lets a second
 * coroutine check a requested language against it before selecting the locale.
 */
#include "MyCommon/Localization/LocalizationManager.h"

#include "MyCommon/Logger/CLogger.h"
#include "engine/localization/Localization.h"
#include "engine/log/Debug.h"

namespace Common {

void LocalizationManager::Start() { StartCoroutine(_InitUseLanguage()); }

void LocalizationManager::SwitchLanguage(engine::SystemLanguage languageType) {
    StartCoroutine(_SwitchLanguage(languageType));
}

engine::Coroutine LocalizationManager::_InitUseLanguage() {
    co_await engine::WaitUntil([] { return engine::Localization::Initialize(); });
    // The map exists from here on, which is what a waiting switch tests. The loop below never
    // suspends, so a switch resumed on the same thread finds the list finished.
    UseLanguage.emplace();
    for (const auto& locale : engine::Localization::AvailableLocales()) {
        if (!UseLanguage->emplace(locale.identifier, locale).second) {
            // The list stops at a repeated identifier; the locales before it stay.
            engine::Debug::LogError("LocalizationManager: the locale " + locale.identifier +
                                    " is listed twice; the locales after it are not used");
            co_return;
        }
    }
}

engine::Coroutine LocalizationManager::_SwitchLanguage(engine::SystemLanguage languageType) {
    // An early switch also waits for the start routine's list.
    co_await engine::WaitUntil(
        [this] { return engine::Localization::Initialize() && UseLanguage.has_value(); });
    std::string identifier = engine::LocaleIdentifierFor(languageType);
    // A language without a listed locale leaves the current selection as it is and is logged as a
    // warning.
    if (UseLanguage->count(identifier) == 0) {
        CLogger::LogError_Debug("输入错误的SystemLanguage类型，没有该语言");
        co_return;
    }
    engine::Localization::SetSelectedLocale(identifier);
}

}  // namespace Common
