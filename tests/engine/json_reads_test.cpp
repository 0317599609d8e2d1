// JSON files read once while a start-up holds the reads shared, and as they are now otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/app/JsonText.h"

namespace fs = std::filesystem;

namespace {

class JsonReadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zorbel-json-reads-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    // What a read answered, in one line: the value, or the reason and its kind.
    static std::string Outcome(const engine::JsonFile& f) {
        if (f.json) return "json " + f.json->dump();
        return (f.unreadable ? "unreadable: " : "no json: ") + f.error;
    }
    fs::path dir_;
};

struct Case {
    const char* name;
    const char* before;  // null: no file at first
    const char* after;
    const char* outcome;  // what both reads answer while shared (a prefix of it)
};

class SharedReadsTest : public JsonReadsTest, public ::testing::WithParamInterface<Case> {};

// The second read answers the first one's outcome though the file changed in between, under any
// spelling of its path; once the sharing ends the file is read as it is now.
TEST_P(SharedReadsTest, AFileIsReadOnceWhileShared) {
    const Case& c = GetParam();
    const std::string path = c.before ? Write("a.json", c.before) : (dir_ / "a.json").string();
    std::string first, second;
    {
        engine::SharedJsonReads shared;
        first = Outcome(engine::ReadJsonFile(path));
        Write("a.json", c.after);
        second = Outcome(engine::ReadJsonFile(dir_.string() + "/./a.json"));
        EXPECT_EQ(Outcome(engine::ReadJsonFile(dir_.string() + "//a.json")), first);
    }
    EXPECT_EQ(first.rfind(c.outcome, 0), 0u) << first;
    EXPECT_EQ(second, first);
    EXPECT_EQ(Outcome(engine::ReadJsonFile(path)), "json " + nlohmann::json::parse(c.after).dump());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SharedReadsTest,
    ::testing::Values(Case{"Valid", R"({"n": 1})", R"({"n": 2})", R"(json {"n":1})"},
                      Case{"NotJson", "{\"n\": ", R"({"n": 2})", "no json: not valid JSON"},
                      Case{"TooDeep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
                           "[]", "no json: nested deeper than 64 levels"},
                      Case{"Missing", nullptr, R"({"n": 2})", "unreadable: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JsonReadsTest, WithoutSharingEveryReadSeesTheFileAsItIsNow) {
    const std::string path = Write("b.json", R"({"n": 1})");
    EXPECT_EQ(Outcome(engine::ReadJsonFile(path)), R"(json {"n":1})");
    Write("b.json", R"({"n": 2})");
    EXPECT_EQ(Outcome(engine::ReadJsonFile(path)), R"(json {"n":2})");
    // A read before the sharing began is not kept for it either.
    engine::SharedJsonReads shared;
    Write("b.json", R"({"n": 3})");
    EXPECT_EQ(Outcome(engine::ReadJsonFile(path)), R"(json {"n":3})");
}

TEST_F(JsonReadsTest, NestedSharingLastsUntilTheOutermostEnds) {
    const std::string path = Write("c.json", R"({"n": 1})");
    engine::SharedJsonReads outer;
    {
        engine::SharedJsonReads inner;
        EXPECT_EQ(Outcome(engine::ReadJsonFile(path)), R"(json {"n":1})");
    }
    Write("c.json", R"({"n": 2})");
    EXPECT_EQ(Outcome(engine::ReadJsonFile(path)), R"(json {"n":1})");
}

// A folder, a device: the reason says what it is, as the loaders word it.
TEST_F(JsonReadsTest, ANonFileIsUnreadableWithItsReason) {
    fs::create_directories(dir_ / "d.json");
    engine::SharedJsonReads shared;
    EXPECT_EQ(Outcome(engine::ReadJsonFile((dir_ / "d.json").string())), "unreadable: is a folder, not a file");
    EXPECT_EQ(Outcome(engine::ReadJsonFile("/dev/null")), "unreadable: is not a regular file (a device or a pipe)");
}

}  // namespace

namespace {

// The nesting bound counts brackets outside strings only, however a string escapes its quotes.
TEST(JsonDepth, BracketsInsideStringsDoNotCount) {
    const std::string deep(70, '['), shut(70, ']');
    const struct {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"brackets in a string", R"({"a": ")" + deep + R"("})", true},
        {"after an escaped quote", R"({"a": "\")" + deep + R"("})", true},
        {"after escaped backslashes", R"({"a": "x\\\\\")" + deep + R"("})", true},
        {"past a string ending in a backslash", R"({"a": "x\\", "b": )" + deep + shut + "}", false},
        {"at the bound", std::string(64, '[') + std::string(64, ']'), true},
        {"one past it", std::string(65, '[') + std::string(65, ']'), false},
        {"an open string to the end", R"({"a": "[[[)", false},
    };
    for (const auto& c : cases) {
        nlohmann::json out;
        std::string error;
        EXPECT_EQ(engine::ParseJsonText(c.text, out, error), c.parses) << c.name << ": " << error;
        if (!c.parses && std::string(c.name) != "an open string to the end") {
            EXPECT_EQ(error, "nested deeper than 64 levels") << c.name;
        }
    }
}

}  // namespace
