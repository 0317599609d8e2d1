// The settings file knows every setting the program reads, and still names one it does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "KnownSettings.h"
#include "engine/app/Settings.h"
#include "support/LogCapture.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keys of the table in docs/SETTINGS.md: each row starts with the key in backticks.
std::set<std::string> DocumentedKeys() {
    std::set<std::string> keys;
    std::istringstream in(ReadAll(fs::path(ZORBEL_SOURCE_DIR) / "docs" / "SETTINGS.md"));
    static const std::regex row(R"(^\| `([^`]+)` \|)");
    for (std::string line; std::getline(in, line);)
        if (std::smatch m; std::regex_search(line, m, row)) keys.insert(m[1]);
    return keys;
}

// The names that the code of the engine, the platform and the game reads by literal.
std::set<std::string> KeysReadBySources() {
    std::set<std::string> keys;
    static const std::regex read(R"re(Settings::(?:GetString|GetNumber|GetBool|Has)\(\s*"([^"]+)")re");
    for (const char* dir : {"engine", "platform", "game", "app"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(ZORBEL_SOURCE_DIR) / dir)) {
            if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
            const std::string text = ReadAll(e.path());
            for (std::sregex_iterator it(text.begin(), text.end(), read), end; it != end; ++it)
                keys.insert((*it)[1]);
        }
    return keys;
}

std::set<std::string> Known() {
    std::set<std::string> out;
    for (std::string_view n : KnownSettings::Names()) out.emplace(n);
    return out;
}

TEST(KnownSettings, AreTheDocumentedOnesAndCoverEveryNameTheCodeReads) {
    const std::set<std::string> known = Known(), documented = DocumentedKeys();
    ASSERT_GE(documented.size(), 18u) << "the table of docs/SETTINGS.md was not read";
    EXPECT_EQ(known, documented);
    for (const std::string& key : KeysReadBySources())
        EXPECT_TRUE(known.count(key)) << key << " is read but not known";
}

// A file with every documented setting (a value each) and one misspelt name: only that one is named.
TEST(KnownSettings, TheLoaderNamesOnlyTheSettingItDoesNotKnow) {
    engine::Debug::SetConsoleEcho(false);
    test::ScratchFolder dir;
    const std::string file = dir.file("settings.json");
    {
        std::ofstream out(file);
        out << "{";
        for (const std::string& key : DocumentedKeys()) out << "\"" << key << "\": \"1\", ";
        out << "\"platform.clientid\": \"typo\"}";
    }
    test::LogCapture log;
    std::string error;
    ASSERT_TRUE(engine::Settings::Load(file, error, KnownSettings::Names())) << error;
    int unknown = 0;
    for (const auto& line : log.lines())
        if (line.text.find("unknown setting") != std::string::npos) {
            ++unknown;
            EXPECT_EQ(line.text, "Settings: unknown setting 'platform.clientid' in " + file + " is ignored");
        }
    EXPECT_EQ(unknown, 1);
    engine::Settings::Clear();
}

// The program as a player runs it, with a settings file of the platform's, the adverts', the gift
// codes' and the local player's settings.
TEST(KnownSettings, TheProgramTakesThePlatformSettingsAndNamesAMisspeltOne) {
    test::ScratchFolder dir;
    const std::string file = dir.file("settings.json");
    std::ofstream(file)
        << R"({"platform.client_id": "myclient", "ads.space_id": 42, "giftcode.nonce": "Ab3d5",)"
        << R"( "local.player_nickname": "Zed", "local.video_seconds": 2, "net.timeout_seconds": 9,)"
        << R"( "ads.spaceid": 7})";
    test::ProgramRun run =
        test::RunZorbel({"--headless", "--frames", "2", "--settings", file, "--data-dir", dir.file("data")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("unknown setting 'ads.spaceid'"), std::string::npos) << run.err;
    std::size_t count = 0;
    for (std::size_t at = run.err.find("unknown setting"); at != std::string::npos;
         at = run.err.find("unknown setting", at + 1))
        ++count;
    EXPECT_EQ(count, 1u) << run.err;
}

}  // namespace
