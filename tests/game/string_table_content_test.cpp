/*
 * Checks the shipped localization files as data, without starting the game. The locale list
 * decides which tables are read, and each table is parsed afresh by the test that needs it. One
 * test holds the tables against a handwritten map of keys and argument counts and against each
 * other. Another compares the words quoted in the tutorial texts with the button labels of the
 * same locale, so renaming a label without its tutorial text fails here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/localization/CompositeFormat.h"

// The shipped string table "MyCommonStringTable": every key the game looks up, in every locale, with
// the placeholders its callers fill.
namespace {

// The macro must be defined as a string literal when this is compiled; the files are read from
// that path at run time.
const std::string kFolder = std::string(ZORBEL_CONTENT_DIR) + "/strings";

// Key -> number of arguments its callers pass (each text must use exactly {0}..{n-1}).
std::map<std::string, int> RequiredKeys() {
    // A key listed here must exist in each locale. AddMoney_TwoStage with 3, for example, must use
    // {0}, {1} and {2}. When a caller starts to pass another argument, change the count here
    // together with the texts.
    std::map<std::string, int> keys = {
        {"BuyDropCoin_AD", 0},
        {"DustbinTips", 0},
        {"NotEnoughMoney", 0},
        {"DropCoinFull", 0},
        {"SlotFullTips", 0},
        {"RuneKeptTips", 0},
        {"RuneChestTips", 0},
        {"LoginError", 0},
        {"GiftCodeFail", 0},
        {"GiftCodeFail_SoltFull", 0},
        {"GiftCodeSucceed", 0},
        {"BestRecord", 1},
        {"SaveFailed", 1},
        {"ValidTimes_P1", 1},
        {"AddMoneySO", 1},
        {"EarnBase_Info", 1},
        {"UI_Video_Title", 0},
        {"UI_Video_Countdown", 1},
        {"UI_Video_Earned", 0},
        {"UI_Video_Close", 0},
        {"GuideTips_1_1", 0},
        {"GuideTips_1_2", 0},
        {"GuideTips_1_3", 0},
        {"GuideTips_1_4", 0},
        {"Common", 0},
        {"Rare", 0},
        {"Epic", 0},
        {"Legendary", 0},
        {"Limited", 0},
        {"Person", 0},
        {"Monster", 0},
        // Effect descriptions.
        {"AddMoney_ByEType", 2},
        {"AddMoney_ByRarity", 2},
        {"AddMoney_ChainLength_1", 1},
        {"AddMoney_ChainLength_2", 1},
        {"AddMoney_Growth", 2},
        {"AddMoney_TwoStage", 3},
        {"Lottery_AddMoney", 1},
        {"MultipleMoney_ETSO", 1},
        {"MultipleMoney_Random", 1},
        {"Attack_ByEType_1", 3},
        {"Attack_ByEType_2", 3},
        // The devourer joins a "_1_" and a "_2_" text and formats the whole with its multiple.
        {"FinalityCoin_Monster_1_1", 0},
        {"FinalityCoin_Monster_1_2", 0},
        {"FinalityCoin_Monster_2_1", 1},
        {"FinalityCoin_Monster_2_2", 1},
        {"HurtAddMoney_Monster", 1},
        {"Rob_Monster", 2},
        {"AddForceSO", 0},
        {"DimensionDoor_ETSO", 0},
        {"Portal_EffectSO", 0},
        {"ChangeGravityScale_ETSO", 0},
        {"Copy_EffectSO_1", 0},
        {"Copy_EffectSO_2", 0},
        {"AddAwardMultiple_ETSO", 1},
        {"AddLevelWall_ETSO", 1},
        // Captions of the tip dialogs and the result window.
        {"UI_Tip_Title", 0},
        {"UI_Read", 0},
        {"UI_Yes", 0},
        {"UI_No", 0},
        {"UI_PlayResult_Title", 0},
        {"UI_NewRecord", 0},
        {"UI_NewUnlock", 0},
        {"UI_Claim", 0},
        {"UI_NextLevel", 0},
    };
    // The catalogue's trigger name keys.
    for (const char* name :
         {"Rune_Copper", "Rune_Silver",   "Rune_Gold",    "Rune_Sprout",    "Rune_Tree",       "Rune_Chain",
          "Rune_Link",   "Rune_Patience", "Rune_Dice",    "Rune_Jackpot",   "Rune_Double",     "Rune_Triple",
          "Rune_Gamble", "Rune_Crowd",    "Rune_Rarity",  "Rune_Push_Left", "Rune_Push_Right", "Rune_Door",
          "Rune_Twin",   "Rune_Portal",   "Rune_Anvil",   "Rune_Slime",     "Rune_Ogre",       "Rune_Archer",
          "Rune_Mage",   "Rune_Goblin",   "Rune_Thief",   "Rune_Police",    "Rune_Devourer",   "Rune_Healer",
          "Rune_Bounty", "Rune_Trumpet",  "Rune_Rampart", "Rune_Mirror",    "Rune_Crown",      "Rune_Comet",
          "Rune_Clover", "Rune_Harvest", "Rune_Echo", "Rune_Fortune", "Rune_Star"})
        keys.emplace(name, 0);
    return keys;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure
// the caller therefore still gets a result, a discarded one if the parse failed, and has to cope
// with it.
nlohmann::json Load(const std::string& file) {
    std::ifstream in(kFolder + "/" + file);
    EXPECT_TRUE(in.good()) << file;
    // The last argument turns exceptions off: bad input gives a discarded value, which the next
    // line reports with the file's name.
    auto j = nlohmann::json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << file << " is not JSON";
    return j;
}

std::vector<std::string> Locales() {
    std::vector<std::string> ids;
    // The loop keeps the returned array alive while it runs. An entry without an identifier makes
    // at() throw, which fails the test.
    for (auto& e : Load("locales.json")) ids.push_back(e.at("identifier").get<std::string>());
    return ids;
}

TEST(StringTableContent, ListsEnglishAndSimplifiedChineseOnce) {
    auto ids = Locales();
    // Vectors compare element by element, so a missing, extra, repeated or reordered locale fails.
    EXPECT_EQ(ids, (std::vector<std::string>{"en", "zh-Hans"}));
}

TEST(StringTableContent, EveryLocaleHoldsEveryKeyWithItsPlaceholders) {
    const auto required = RequiredKeys();
    std::set<std::string> firstKeys;
    for (const auto& locale : Locales()) {
        SCOPED_TRACE(locale);
        auto table = Load("MyCommonStringTable." + locale + ".json");
        // Stops here if the file could not be read or parsed, before the loop below treats it as a
        // table.
        ASSERT_TRUE(table.is_object());
        std::set<std::string> keys;
        for (auto& [key, text] : table.items()) {
            keys.insert(key);
            ASSERT_TRUE(text.is_string()) << key;
            EXPECT_FALSE(text.get<std::string>().empty()) << key;
            std::vector<int> used;
            std::string why;
            // Collects the placeholder numbers found in the text and fails on a malformed one,
            // with the reason in `why`.
            ASSERT_TRUE(engine::FormatPlaceholders(text.get<std::string>(), used, &why))
                << key << ": " << why;
            auto it = required.find(key);
            // A key in the table that the map does not list counts as taking no arguments, so a
            // placeholder in its text fails until the key is added to the map.
            int args = it == required.end() ? 0 : it->second;
            // Sets drop repeats and order, so a text may use a placeholder twice or turn them
            // round: 1, 0, 1 equals the expected {0, 1} for two arguments. A gap or a number too
            // high still differs.
            std::set<int> distinct(used.begin(), used.end()), expected;
            for (int i = 0; i < args; ++i) expected.insert(i);
            EXPECT_EQ(distinct, expected) << key << " must use {0} to {" << args - 1 << "}";
        }
        // The loop above sees just the keys that are there; this one finds the required keys that
        // are not.
        for (auto& [key, args] : required) EXPECT_TRUE(keys.count(key)) << "missing " << key;
        // The first locale becomes the reference, so its own comparison is bound to pass. Later
        // locales must match it in both directions, which also covers keys the map does not list.
        if (firstKeys.empty()) firstKeys = keys;
        EXPECT_EQ(keys, firstKeys) << "the locales hold different keys";
    }
}

// The tutorial moves on only by its own Next control, and a player looks for the controls it names by
// the words on them: every step says to press Next, and every control a step quotes is quoted as its
// label reads in that language.
TEST(StringTableContent, TutorialTextsNameTheControlsAsLabelledAndSayHowToGoOn) {
    // Keys of the labels a step may quote. When a tutorial text starts to quote another control,
    // its label key has to be added here.
    const char* const labels[] = {"Drop", "UI_GuideNext", "UI_Bar_Chest", "UI_Bar_Shop", "UI_Bar_Upgrade",
                                  "UI_Bar_Book", "UI_Bar_Rank", "UI_Bar_Settings"};
    for (const auto& locale : Locales()) {
        SCOPED_TRACE(locale);
        auto table = Load("MyCommonStringTable." + locale + ".json");
        std::set<std::string> shown;
        // Looked up anew for each locale, so a step must quote the label in its own language; the
        // word from another locale would not be found.
        for (const char* key : labels) shown.insert(table.at(key).get<std::string>());
        const std::string next = table.at("UI_GuideNext").get<std::string>();
        for (int step = 1; step <= 4; ++step) {
            const std::string key = "GuideTips_1_" + std::to_string(step);
            const std::string text = table.at(key).get<std::string>();
            EXPECT_NE(text.find(next), std::string::npos) << key << " does not say to press " << next;
            // Quoted words, in straight or in Chinese quotation marks.
            for (const auto& [open, close] : {std::pair<std::string, std::string>{"\"", "\""}, {"\u201c", "\u201d"}}) {
                // Finds an opening mark, then the closing one after it, and goes on behind the
                // pair. In the text Press "Drop" now, the marks stand at 6 and 11, the four
                // letters between are compared, and the search resumes at 12. Straight marks open
                // and close alike, so resuming any earlier would take the closing mark for a new
                // opening.
                for (std::size_t at = text.find(open); at != std::string::npos;) {
                    const std::size_t end = text.find(close, at + open.size());
                    // Must stop the test: with no closing mark, `end` is npos, and adding to it
                    // would wrap round and send the search back to the start of the text.
                    ASSERT_NE(end, std::string::npos) << key << ": unclosed quotation";
                    // Offsets use the marks' sizes because a curly mark takes several bytes in
                    // UTF-8 and a straight one takes one.
                    const std::string quoted = text.substr(at + open.size(), end - at - open.size());
                    EXPECT_TRUE(shown.count(quoted)) << key << " names \"" << quoted << "\", which no control reads";
                    at = text.find(open, end + close.size());
                }
            }
        }
        // The quotation loop accepts a step that quotes nothing, so the drop step needs its own
        // check that the label appears.
        EXPECT_NE(table.at("GuideTips_1_2").get<std::string>().find(table.at("Drop").get<std::string>()),
                  std::string::npos)
            << "the drop step names the drop button";
    }
}

}  // namespace
