/*
 * Checks text look-ups by key and the switching of languages at run time. LanguageManager reads
 * the string table in the locale that Localization has selected, while LocalizationManager lists
 * the locales over the first frames and changes the selection. Localization and Settings keep
 * static state, so the fixture resets both after each test. Tests that switch must run frames
 * before they look up text again.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/Localization/LocalizationManager.h"
#include "engine/Engine.h"
#include "engine/localization/Localization.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"

using Common::LanguageManager;
using engine::Localization;

namespace {

// With the three locale variables unset, the machine's own language cannot decide which texts are
// found. They are members, so they are in place before SetUp runs.
class LanguageManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        Localization::SetFolder(std::string(ZORBEL_CONTENT_DIR) + "/strings");
    }
    void TearDown() override {
        engine::Settings::Clear();
        Localization::Reset();
    }
    test::ScopedEnv lcAll{"LC_ALL", std::nullopt};
    test::ScopedEnv lang{"LANG", std::nullopt};
    test::ScopedEnv localeEnv{"ZORBEL_LOCALE", std::nullopt};
};

TEST_F(LanguageManagerTest, LooksUpTheGameTableInTheSelectedLocale) {
    EXPECT_EQ(LanguageManager::GetStringByKey("NotEnoughMoney"), "Not enough money.");
    engine::Settings::Set("locale", "zh");
    // The selection is dropped so that the next look-up chooses again, this time from the new
    // setting.
    Localization::Reset();
    EXPECT_EQ(LanguageManager::GetStringByKey("NotEnoughMoney"), "金币不足。");
    EXPECT_EQ(LanguageManager::stringRef.table, "MyCommonStringTable");
}

// Both texts are held before either is compared, so a second look-up that changed the first result
// would be noticed.
TEST_F(LanguageManagerTest, ConsecutiveLookupsEachReturnTheirOwnText) {
    std::string first = LanguageManager::GetStringByKey("Rare");
    std::string second = LanguageManager::GetStringByKey("Epic");
    EXPECT_EQ(first, "Rare");
    EXPECT_EQ(second, "Epic");
}

TEST_F(LanguageManagerTest, FormatsTheTextWithItsArguments) {
    EXPECT_EQ(LanguageManager::GetStringByKey("ValidTimes_P1", {"3"}), "Uses per play: 3");
    EXPECT_EQ(LanguageManager::GetStringByKey("AddMoney_TwoStage", {"5", "2", "8"}),
              "Earns 2 more for the first 5 coins of a play, then 8");
    // A text without placeholders comes back as it is.
    EXPECT_EQ(LanguageManager::GetStringByKey("DustbinTips", {"3"}),
              LanguageManager::GetStringByKey("DustbinTips"));
}

TEST_F(LanguageManagerTest, ATextThatCannotBeFormattedIsLoggedAndReturnedUnformatted) {
    test::LogCapture log;
    // With no argument for {0}, the raw text comes back with its placeholder, and the log names
    // the key.
    EXPECT_EQ(LanguageManager::GetStringByKey("BestRecord", {}), "Best: {0}");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "BestRecord"));
}

TEST_F(LanguageManagerTest, AMissingKeyShowsTheKeyAndIsLogged) {
    test::LogCapture log;
    EXPECT_EQ(LanguageManager::GetStringByKey("NoSuchKey_Anywhere"), "NoSuchKey_Anywhere");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "NoSuchKey_Anywhere"));
}

// Adds a runtime, because LocalizationManager is a component that works over frames. The runtime
// is still alive when TearDown resets Localization.
class LocalizationManagerTest : public LanguageManagerTest {
  protected:
    // Runs no frame, so the component has not started when this returns. Tests use that to look at
    // the state before the locales are listed.
    Common::LocalizationManager* Place() {
        auto* go = engine::GameObject::Create("localization");
        return go->AddComponent<Common::LocalizationManager>();
    }
    engine::Runtime rt;
};

TEST_F(LocalizationManagerTest, ListsTheLocalesOnceReady) {
    auto* m = Place();
    EXPECT_FALSE(m->UseLanguage.has_value());
    rt.RunFrames(3);
    ASSERT_TRUE(m->UseLanguage.has_value());
    // The map is keyed by locale identifier; an unset optional means "not listed yet", as distinct
    // from an empty list.
    EXPECT_EQ(m->UseLanguage->size(), 2u);
    EXPECT_EQ(m->UseLanguage->at("zh-Hans").identifier, "zh-Hans");
}

TEST_F(LocalizationManagerTest, SwitchingToAnAvailableLanguageChangesLaterLookups) {
    auto* m = Place();
    rt.RunFrames(2);
    // Taken before the switch and compared after it: text already handed out keeps its old
    // language.
    std::string shown = LanguageManager::GetStringByKey("BestRecord", {"480"});
    m->SwitchLanguage(engine::SystemLanguage::ChineseSimplified);
    rt.RunFrames(2);
    EXPECT_EQ(LanguageManager::GetStringByKey("BestRecord", {"480"}), "最高纪录：480");
    EXPECT_EQ(shown, "Best: 480");
    m->SwitchLanguage(engine::SystemLanguage::English);
    rt.RunFrames(2);
    EXPECT_EQ(LanguageManager::GetStringByKey("Epic"), "Epic");
}

TEST_F(LocalizationManagerTest, AnUnavailableLanguageIsReportedAndTheSelectionStays) {
    auto* m = Place();
    rt.RunFrames(2);
    test::LogCapture log;
    m->SwitchLanguage(engine::SystemLanguage::Japanese);
    m->SwitchLanguage(engine::SystemLanguage::Chinese);  // the bare language is not a listed locale
    rt.RunFrames(2);
    int reports = 0;
    // Counts the lines that match the message in full; each comparison adds 0 or 1, so both
    // refused switches must have reported.
    for (auto& l : log.lines()) reports += l.text == "输入错误的SystemLanguage类型，没有该语言";
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(Localization::SelectedLocale().identifier, "en");
}

TEST_F(LocalizationManagerTest, ASwitchBeforeTheLocalesAreListedWaitsForThem) {
    auto* m = Place();
    // No frame has run yet, so the request has to be remembered until the list is ready, or the
    // look-up below would still be in English.
    m->SwitchLanguage(engine::SystemLanguage::ChineseSimplified);  // before Start has run
    rt.RunFrames(4);
    EXPECT_EQ(LanguageManager::GetStringByKey("Epic"), "史诗");
}

TEST_F(LocalizationManagerTest, ARepeatedLocaleStopsTheListWhereItStands) {
    test::ScratchFolder dir;
    // The unnamed stream closes at the end of this statement, so the file is fully written before
    // Localization reads it.
    std::ofstream(dir.file("locales.json"))
        << R"([{"identifier": "en"}, {"identifier": "zh-Hans"}, {"identifier": "en"}, {"identifier": "fr"}])";
    Localization::SetFolder(dir.path().string());
    test::LogCapture log;
    auto* m = Place();
    rt.RunFrames(3);
    ASSERT_TRUE(m->UseLanguage.has_value());
    // "en" and "zh-Hans" are taken, the second "en" ends the listing, and "fr" behind it is never
    // reached. What was listed up to then stays usable.
    EXPECT_EQ(m->UseLanguage->size(), 2u);
    EXPECT_EQ(m->UseLanguage->count("fr"), 0u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "listed twice"));
}

}  // namespace
