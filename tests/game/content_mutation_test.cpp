// Every content file broken in the ways a bad edit or a bad disk breaks it: the start-up check gives one
// error naming the file (and the field), and nothing crashes or runs on with the damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "EffectTrigger/EffectTriggerListSO.h"
#include "Scene/ContentCheck.h"
#include "Scene/LevelLayout.h"
#include "engine/Engine.h"
#include "engine/app/JsonText.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class ContentMutation : public ::testing::Test {
  protected:
    ContentMutation() {
        engine::Debug::SetConsoleEcho(false);
        fs::copy(ZORBEL_CONTENT_DIR, root(), fs::copy_options::recursive);
    }
    fs::path root() const { return dir.path() / "content"; }
    std::string Check() { return ContentCheck::FirstError(root().string()); }
    // Runs the check with `file` (relative to the content folder) replaced by `text`, then restores it:
    // the whole start-up check, or (`alone`) that file's own loader.
    std::string CheckWith(const std::string& file, const std::string& text, bool alone = false) {
        fs::path p = root() / file;
        std::string original = test::ReadFile(p.string());
        test::WriteText(p.string(), text);
        std::string error = alone ? ContentCheck::FileError(root().string(), file) : Check();
        test::WriteText(p.string(), original);
        return error;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root()))
            if (e.path().extension() == ".json" && e.path().parent_path().filename() != "sounds")
                out.push_back(fs::relative(e.path(), root()).string());
        return out;
    }
    test::ScratchFolder dir;
    engine::Runtime rt;
};

// The JSON pointers of every number and every object member in a document.
void Walk(const json& j, const json::json_pointer& at, std::vector<json::json_pointer>& numbers,
          std::vector<json::json_pointer>& members) {
    if (j.is_number()) numbers.push_back(at);
    if (j.is_object())
        for (auto& [k, v] : j.items()) {
            members.push_back(at / k);
            Walk(v, at / k, numbers, members);
        }
    if (j.is_array())
        for (std::size_t i = 0; i < j.size(); ++i) Walk(j[i], at / i, numbers, members);
}

void ExpectOneErrorNaming(const std::string& error, const std::string& file, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(error.starts_with((fs::path(file)).string()) || error.find(file) != std::string::npos)
        << "names the file: " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one error: " << error;
}

TEST_F(ContentMutation, TheShippedContentPasses) { EXPECT_EQ(Check(), ""); }

TEST_F(ContentMutation, AWholeFileBrokenStopsTheStartNamingIt) {
    for (const std::string& file : Files()) {
        SCOPED_TRACE(file);
        std::string text = test::ReadFile((root() / file).string());
        const std::vector<std::pair<const char*, std::string>> breaks = {
            {"empty", ""},
            {"truncated", text.substr(0, text.size() / 2)},
            {"a number", "42"},
            {"null", "null"},
            {"nested too deep", std::string(100000, '[') + std::string(100000, ']')},
        };
        for (const auto& [what, broken] : breaks) {
            std::string error = CheckWith(file, broken, true);
            ASSERT_FALSE(error.empty()) << what;
            ExpectOneErrorNaming(error, (root() / file).string(), what);
        }
        fs::path p = root() / file;
        fs::path aside = p;
        aside += ".moved";
        fs::rename(p, aside);
        fs::create_directory(p);
        std::string error = ContentCheck::FileError(root().string(), file);
        fs::remove(p);
        fs::rename(aside, p);
        ASSERT_FALSE(error.empty()) << "a folder in its place";
        ExpectOneErrorNaming(error, p.string(), "a folder in its place");
    }
}

// Every number made huge or negative, every member removed or given the wrong type: either the file
// still makes sense (an optional member, a number in range) or there is one error naming it.
TEST_F(ContentMutation, EachFieldBrokenGivesOneErrorOrNone) {
    for (const std::string& file : Files()) {
        SCOPED_TRACE(file);
        json original = json::parse(test::ReadFile((root() / file).string()));
        // The catalogue repeats one shape per trigger: two triggers stand for the rest.
        if (original.contains("effects") && original["effects"].is_array() && original["effects"].size() > 2)
            original["effects"].erase(original["effects"].begin() + 2, original["effects"].end());
        std::vector<json::json_pointer> numbers, members;
        Walk(original, json::json_pointer(), numbers, members);
        // Long lists (pegs, texts) repeat one shape: their first entries stand for the rest.
        if (numbers.size() > 40) numbers.resize(40);
        if (members.size() > 40) members.resize(40);
        std::vector<std::pair<std::string, json>> mutants;
        for (const auto& at : numbers)
            for (json v : {json(2147483647), json(-1), json(1e300)}) {
                json m = original;
                m[at] = v;
                mutants.emplace_back(at.to_string() + " = " + v.dump(), m);
            }
        for (const auto& at : members) {
            json removed = original;
            removed[at.parent_pointer()].erase(at.back());
            mutants.emplace_back(at.to_string() + " removed", removed);
            for (json v : {json("text"), json(nullptr)}) {
                json m = original;
                m[at] = v;
                mutants.emplace_back(at.to_string() + " = " + v.dump(), m);
            }
        }
        for (const auto& [what, m] : mutants) {
            std::string error = CheckWith(file, m.dump(), true);
            if (!error.empty()) ExpectOneErrorNaming(error, (root() / file).string(), what);
        }
    }
}

TEST_F(ContentMutation, TheCasesThatOnceCrashedOrRanOnAreRefusedByFileAndField) {
    struct Case {
        const char* file;
        std::function<void(json&)> change;
        const char* says;
        const char* value;  // the refused value as the message shows it; empty: not checked
    };
    const std::string longName(10'000'000, 'a');
    const std::vector<Case> cases = {
        {"progression/PlayerDataManager.json", [](json& j) { j["capacityLevel"] = {20, 30}; }, "capacityLevel", ""},
        {"progression/PlayerDataManager.json", [](json& j) { j["MaxEarnLevel"] = 2147483647; }, "MaxEarnLevel", ""},
        {"levels/Level_0.json", [](json& j) { j["pegRadius"] = 0; }, "pegRadius", ""},
        {"levels/Level_0.json", [](json& j) { j["pegRows"][0]["count"] = 2147483647; }, "pegRows[0].count", ""},
        {"catalogue/EffectTriggerListSO.json", [](json& j) { j["colliderRadius"] = 0; }, "colliderRadius", ""},
        {"catalogue/EffectTriggerListSO.json", [](json& j) { j["effects"][0]["MaxUseNumber"] = -5; }, "MaxUseNumber", ""},
        {"strings/locales.json", [](json& j) { j[0]["name"] = nullptr; }, "[0].name", ""},
        {"rewards/DropCoinRefill.json", [](json& j) { j["intervalSeconds"] = 0; }, "intervalSeconds", ""},
        {"progression/ETManualManager.json", [](json& j) { j["catalogueSize"] = 500; }, "catalogueSize", ""},
        // Never valid, yet once taken: a fraction in a whole-pixel field, a float size past the float
        // range, a zone with no area (a collider without a shape), a sound name no file can have.
        {"catalogue/EffectTriggerListSO.json", [](json& j) { j["effects"][0]["sprite"]["size"] = 1.5; },
         "effects[0].sprite", "1.5"},
        {"catalogue/EffectTriggerListSO.json",
         [](json& j) { j["effects"][0]["sprite"] = {{"shape", "star"}, {"size", 64}, {"points", 5.5}}; },
         "effects[0].sprite", "5.5"},
        {"catalogue/EffectTriggerListSO.json", [](json& j) { j["triggerSize"] = 1e39; },
         "triggerSize", "1e+39"},
        {"catalogue/VFX.json", [](json& j) { j["arrow"]["size"] = {1e39, 1}; }, "arrow.size", "1e+39"},
        {"levels/Level_0.json", [](json& j) { j["awardZones"][0]["size"] = {0, 1}; }, "awardZones[0].size", "[0,1]"},
        {"levels/Level_0.json", [](json& j) { j["dustbin"]["size"] = {1e39, 1}; }, "dustbin.size", "1e+39"},
        {"catalogue/EffectTriggerListSO.json", [&](json& j) { j["effects"][0]["sound"] = longName; },
         "effects[0].sound", "10000000 characters"},
        {"catalogue/EffectTriggerListSO.json", [](json& j) { j["effects"][0]["sound"] = "../strings/x"; },
         "effects[0].sound", "../strings/x"},
        {"catalogue/VFX.json", [&](json& j) { j["hurt"]["sound"] = longName; }, "hurt.sound", "10000000 characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.says);
        json j = json::parse(test::ReadFile((root() / c.file).string()));
        c.change(j);
        std::string error = CheckWith(c.file, j.dump());
        EXPECT_NE(error.find(c.file), std::string::npos) << error.substr(0, 300);
        EXPECT_NE(error.find(c.says), std::string::npos) << error.substr(0, 300);
        EXPECT_NE(error.find(c.value), std::string::npos) << error.substr(0, 300);
        EXPECT_LT(error.size(), 1000u) << "the message quotes a short part of a long value";
    }
}

// As the program starts, with the reads shared: a broken file gives the same message as read alone,
// and once the check passed, the loaders are served the files it read (broken on disk since).
TEST_F(ContentMutation, AtStartTheLoadersShareTheCheckedReads) {
    for (const std::string& file : Files()) {
        SCOPED_TRACE(file);
        for (const std::string broken : {"", "42", "{\"effects\": "}) {
            std::string alone = CheckWith(file, broken, true);
            engine::SharedJsonReads reads;
            EXPECT_EQ(CheckWith(file, broken, true), alone);
        }
    }
    engine::SharedJsonReads reads;
    ASSERT_EQ(Check(), "");
    for (const std::string& file : Files()) test::WriteText((root() / file).string(), "42");
    for (const std::string& file : Files()) EXPECT_EQ(ContentCheck::FileError(root().string(), file), "") << file;
    EXPECT_TRUE(LevelLayout::LoadFile((root() / LevelLayout::ContentKey(0)).string()));
    EXPECT_TRUE(EffectTriggerListSO::LoadFile((root() / EffectTriggerListSO::kContentKey).string()));
}

// A file the system cannot open as asked (a loop of links, a missing level the game opens) stops the
// start with one message naming it; nothing throws out of the check.
TEST_F(ContentMutation, AFileThatCannotBeReachedIsNamed) {
    for (std::string file : Files()) {
        SCOPED_TRACE(file);
        const fs::path p = root() / file, aside = p.string() + ".moved";
        fs::rename(p, aside);
        fs::create_symlink(p.filename(), p);
        std::string error, alone;
        EXPECT_NO_THROW(error = Check());
        EXPECT_NO_THROW(alone = ContentCheck::FileError(root().string(), file));
        fs::remove(p);
        fs::rename(aside, p);
        ExpectOneErrorNaming(error, p.string(), "a loop of links");
        EXPECT_NE(error.find("Too many levels of symbolic links"), std::string::npos) << error;
        ExpectOneErrorNaming(alone, p.string(), "a loop of links, alone");
    }
    fs::remove(root() / "levels/Level_1.json");
    EXPECT_EQ(Check(), (root() / "levels/Level_1.json").string() + ": missing");
}

}  // namespace
