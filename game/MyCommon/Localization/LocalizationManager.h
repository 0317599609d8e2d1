#pragma once
#include <map>
#include <optional>
#include <string>

#include "MyCommon/MonoSingleton.h"
#include "engine/localization/Locale.h"
#include "engine/routine/Coroutine.h"

namespace Common {

// Optional scene component: lists the available locales once the localization system is ready and
// switches the selected locale to the one of a system language.
class LocalizationManager : public MonoSingleton<LocalizationManager> {
    ZORBEL_COMPONENT(LocalizationManager)
  public:
    static constexpr const char* FullName() { return "Common.LocalizationManager"; }

    LocalizationManager() = default;
    // The locale map is run-time state; a copy builds its own.
    LocalizationManager(const LocalizationManager& o) : MonoSingleton<LocalizationManager>(o) {}

    // The available locales by identifier; absent until the start routine has listed them.
    std::optional<std::map<std::string, engine::Locale>> UseLanguage;

    void Start() override;
    // Returns at once; the switch happens once the locales are listed.
    void SwitchLanguage(engine::SystemLanguage languageType);

  private:
    engine::Coroutine _InitUseLanguage();
    engine::Coroutine _SwitchLanguage(engine::SystemLanguage languageType);
};

}  // namespace Common
