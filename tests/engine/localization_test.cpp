/*
 * Checks how composite format strings such as "{0,4}" are expanded, and how texts are found by
 * table, key and locale. The format tests call free functions on plain values and need no set-up.
 * The lookup tests use a fixture that writes small JSON tables to a scratch folder, points the
 * static Localization at it, and puts the content folder back afterwards. Settings, environment
 * and the selected locale are shared by the whole process, so they are put in a known state before
 * a lookup, and a test that wants the locale chosen afresh calls Reset.
 */
#include "engine/localization/Localization.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/localization/CompositeFormat.h"
#include "engine/localization/LocalizedString.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"

using engine::Localization;

namespace {

TEST(CompositeFormat, FormatsTextArguments) {
    struct Case {
        std::string format;
        std::vector<std::string> args;
        std::string expected;
    };
    // A width pads on the left, a negative one on the right, and one smaller than the text changes
    // nothing, so "ab" with 4, -4 and 1 gives "  ab", "ab  " and "ab". In "{0:N2} {0 , 3 }" the N2
    // has no effect on a text argument and the inner spaces are accepted: "7", a space, then "
    // 7".
    const std::vector<Case> cases = {
        {"no placeholders", {"3"}, "no placeholders"},
        {"Uses per play: {0}", {"3"}, "Uses per play: 3"},
        {"{1} before {0}, {1} again", {"a", "b"}, "b before a, b again"},
        {"{{0}} is literal, {0} is not", {"x"}, "{0} is literal, x is not"},
        {"[{0,4}] [{0,-4}] [{0,1}]", {"ab"}, "[  ab] [ab  ] [ab]"},
        {"[{0,3}]", {"金币"}, "[ 金币]"},  // width counts characters, not bytes
        {"{0:N2} {0 , 3 }", {"7"}, "7   7"},
        {"额外获得 {0} 金币", {"5"}, "额外获得 5 金币"},
        {"", {}, ""},
    };
    for (auto& c : cases) {
        // Starts non-empty so the empty format has to overwrite it with "" to pass.
        std::string out = "unset";
        EXPECT_TRUE(engine::FormatComposite(c.format, c.args, out)) << c.format;
        EXPECT_EQ(out, c.expected) << c.format;
    }
}

TEST(CompositeFormat, RefusesMalformedFormatsAndMissingArguments) {
    // The number is how many "v" arguments are supplied. "{1}" with one and "{0}" with none are
    // well formed but lack their argument; the other rows are syntax errors.
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"Best: {1}", 1}, {"{0}", 0},  {"open {", 1}, {"close } here", 1}, {"{x}", 1},
        {"{0", 1},        {"{0,}", 1}, {"{0:{}", 1},  {"{-1}", 1},
    };
    for (auto& [format, argc] : cases) {
        std::string out = "unchanged", why;
        EXPECT_FALSE(engine::FormatComposite(format, std::vector<std::string>(argc, "v"), out, &why))
            << format;
        // A refused format must leave the output untouched and give a reason, so a caller can keep
        // its earlier text.
        EXPECT_EQ(out, "unchanged") << format;
        EXPECT_FALSE(why.empty()) << format;
    }
}

TEST(CompositeFormat, ListsThePlaceholdersItUses) {
    std::vector<int> idx;
    ASSERT_TRUE(engine::FormatPlaceholders("{2} and {0,3} {{9}} {0:x}", idx));
    // Indices come in order of appearance with repeats kept, and the escaped {{9}} is not counted.
    EXPECT_EQ(idx, (std::vector<int>{2, 0, 0}));
    EXPECT_FALSE(engine::FormatPlaceholders("broken {", idx));
}

void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the file is complete when Write
    // returns. Binary mode keeps the bytes as given on every platform.
    std::ofstream(path, std::ios::binary) << text;
}

class LocalizationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        // French is listed here but gets no table file, which is what the missing-table test
        // relies on.
        Write(dir.file("locales.json"),
              R"([{"identifier": "en", "name": "English"}, {"identifier": "zh-Hans", "name": "中文"},
                  {"identifier": "fr", "name": "Français"}])");
        Write(dir.file("Table.en.json"),
              R"({"Hello": "Hello", "OnlyEnglish": "English only", "Bye": "Bye"})");
        Write(dir.file("Table.zh-Hans.json"), R"({"Hello": "你好", "Bye": "再见"})");
        Localization::SetFolder(dir.path().string());
    }
    void TearDown() override {
        engine::Settings::Clear();
        // The folder is static state and the scratch folder belongs to this fixture, so later
        // tests must not be left pointing at it.
        Localization::SetFolder(std::string(ZORBEL_CONTENT_DIR) + "/strings");
    }
    test::ScratchFolder dir;
    // These members are built before SetUp runs, so the language of the machine running the tests
    // cannot decide the locale.
    test::ScopedEnv lcAll{"LC_ALL", std::nullopt};
    test::ScopedEnv lang{"LANG", std::nullopt};
    test::ScopedEnv localeEnv{"ZORBEL_LOCALE", std::nullopt};
};

TEST_F(LocalizationTest, StartupLocaleComesFromTheSettingThenTheSystemThenEnglish) {
    struct Case {
        const char* setting;
        const char* lcAll;
        const char* lang;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, "en"},
        {"zh-Hans", nullptr, "en_US.UTF-8", "zh-Hans"},
        {"zh", nullptr, nullptr, "zh-Hans"},                 // a language alone finds its locale
        {"en", "zh_CN.UTF-8", nullptr, "en"},                // the setting wins over the system
        {nullptr, "zh_CN.UTF-8", "en_US.UTF-8", "zh-Hans"},  // LC_ALL before LANG
        {nullptr, nullptr, "zh_TW.UTF-8", "zh-Hans"},        // nearest available for the language
        {nullptr, nullptr, "fr_FR@euro", "fr"},
        {nullptr, nullptr, "de_DE.UTF-8", "en"},    // not available: English
        {nullptr, "C", "zh_CN.UTF-8", "en"},        // the C locale means no language
        {"ja", nullptr, "zh_CN.UTF-8", "zh-Hans"},  // an unavailable setting falls through
        {"../../etc/passwd", nullptr, nullptr, "en"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting ? c.setting : "-") + " " + (c.lcAll ? c.lcAll : "-") + " " +
                     (c.lang ? c.lang : "-"));
        // Settings outlive a loop pass, so the previous row's choice has to go before this row's
        // is set.
        engine::Settings::Clear();
        if (c.setting) engine::Settings::Set("locale", c.setting);
        test::ScopedEnv a("LC_ALL", c.lcAll ? std::optional<std::string>(c.lcAll) : std::nullopt);
        test::ScopedEnv b("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
        // Must follow the setting and both variables, because it makes the next lookup choose the
        // locale again. For the "ja" row, ja is not in locales.json, so LANG's zh_CN is tried and
        // zh-Hans is found.
        Localization::Reset();
        EXPECT_EQ(Localization::SelectedLocale().identifier, c.expected);
    }
}

TEST_F(LocalizationTest, LooksUpTheSelectedLocaleAndFallsBackToEnglishThenTheKey) {
    engine::Settings::Set("locale", "zh-Hans");
    test::LogCapture log;
    // Holds the table and key rather than a text: the same object gives the Chinese text here and
    // the English one after the locale changes below.
    engine::LocalizedString ref("Table", "Hello");
    EXPECT_EQ(ref.GetLocalizedString(), "你好");
    EXPECT_EQ(Localization::GetString("Table", "OnlyEnglish"), "English only");
    // A text that exists only in English is a warning; one that is in neither table is an error
    // and shows its key.
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "OnlyEnglish"));
    EXPECT_EQ(Localization::GetString("Table", "Nowhere"), "Nowhere");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Nowhere"));
    // Each missing text is reported once, however often it is looked up.
    int before = static_cast<int>(log.lines().size());
    EXPECT_EQ(Localization::GetString("Table", "Nowhere"), "Nowhere");
    EXPECT_EQ(Localization::GetString("Table", "OnlyEnglish"), "English only");
    EXPECT_EQ(static_cast<int>(log.lines().size()), before);

    ASSERT_TRUE(Localization::SetSelectedLocale("en"));
    EXPECT_EQ(ref.GetLocalizedString(), "Hello");
    // Choosing a locale that is not listed returns false and keeps the current one.
    EXPECT_FALSE(Localization::SetSelectedLocale("de"));
    EXPECT_EQ(Localization::SelectedLocale().identifier, "en");
}

TEST_F(LocalizationTest, ALocaleWithoutItsTableShowsEnglish) {
    engine::Settings::Set("locale", "fr");
    test::LogCapture log;
    EXPECT_EQ(Localization::GetString("Table", "Bye"), "Bye");
    // A missing table file is an error, unlike a single missing entry, which is only a warning.
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Table.fr.json"));
}

TEST_F(LocalizationTest, NamesThatCouldLeaveTheFolderAreRefused) {
    // The file really exists one level up, so following "../" would return "outside" instead of
    // the key.
    Write(dir.path().parent_path().string() + "/Escape.en.json", R"({"Hello": "outside"})");
    test::LogCapture log;
    EXPECT_EQ(Localization::GetTable("../Escape", "en"), nullptr);
    // The locale is part of the file name too, so it is checked like the table name.
    EXPECT_EQ(Localization::GetTable("Table", "../en"), nullptr);
    EXPECT_EQ(Localization::GetString("../Escape", "Hello"), "Hello");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "refused"));
    std::filesystem::remove(dir.path().parent_path() / "Escape.en.json");
}

TEST_F(LocalizationTest, BrokenFilesAreReportedWithTheFileAndEntry) {
    // Replaces the fixture's table before anything has looked it up. The numeric entry is reported
    // by name while its valid neighbour still works.
    Write(dir.file("Table.en.json"), R"({"Hello": "Hello", "Count": 3})");
    Write(dir.file("Broken.en.json"), R"({"Hello": )");
    test::LogCapture log;
    EXPECT_EQ(Localization::GetString("Table", "Hello"), "Hello");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Table.en.json entry \"Count\""));
    EXPECT_EQ(Localization::GetString("Broken", "Hello"), "Hello");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Broken.en.json"));

    Write(dir.file("locales.json"), "not json");
    // The locale list was already read by the lookups above, so the new content only counts after
    // a reset. With no readable list, English alone remains.
    Localization::Reset();
    EXPECT_EQ(Localization::AvailableLocales().size(), 1u);
    EXPECT_EQ(Localization::SelectedLocale().identifier, "en");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "locales.json"));
}

}  // namespace
