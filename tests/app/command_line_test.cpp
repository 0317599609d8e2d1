// The program's flags, run as a player types them: the real executable, its exit code and what it says.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

// One command line and what it must lead to. The table expects exit code 2 for a refused flag or
// stray word, 1 for a file the program cannot use, and 0 for a run that succeeds.
struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* stderrPattern;  // a regular expression the error output must contain; empty: no output at all
};

// Every usage error names the flag and the value it refused.
const Case kCases[] = {
    {"FramesNotANumber", {"--frames", "abc"}, 2, "--frames: 'abc' is not a whole number"},
    {"FramesInfinite", {"--frames", "inf"}, 2, "--frames: 'inf' is not a whole number"},
    {"FramesFraction", {"--frames", "1.5"}, 2, "--frames: '1.5' is not a whole number"},
    {"FramesNegative", {"--frames", "-1"}, 2, "--frames: '-1' is not a whole number of 0 or more"},
    {"FramesMissingValue", {"--frames"}, 2, "--frames"},
    {"SecondsInfinite", {"--seconds", "inf"}, 2, "--seconds: 'inf' is not a number of seconds"},
    {"SecondsNotANumber", {"--seconds", "nan"}, 2, "--seconds: 'nan' is not a number of seconds"},
    {"SecondsTrailingText", {"--seconds", "2s"}, 2, "--seconds: '2s'"},
    {"SecondsBeyondTheMaximum", {"--seconds", "1e300"}, 2, "--seconds: '1e300' is not a number of seconds from 0 to 1000000"},
    {"SecondsJustOverTheMaximum", {"--seconds", "1000000.5"}, 2, "--seconds: '1000000.5' is not a number of seconds"},
    {"SeedNegative", {"--seed", "-3"}, 2, "--seed: '-3' is not a whole number from 0 to 4294967295"},
    {"SeedTooLarge", {"--seed", "4294967296"}, 2, "--seed: '4294967296'"},
    {"LocaleUnknown", {"--locale", "xx"}, 2, "--locale: 'xx' is not a language of the game"},
    {"DemoUnknown", {"--demo", "game"}, 2, "--demo: 'game' is not a demonstration"},
    {"AutoplayZero", {"--autoplay", "0"}, 2, "--autoplay: '0' is not a whole number from 1"},
    {"CoinsZero", {"--autoplay", "1", "--coins", "0"}, 2, "--coins: '0'"},
    {"ScreenshotEmpty", {"--headless", "--screenshot", ""}, 2, "--screenshot: an empty value"},
    {"DataDirEmpty", {"--headless", "--data-dir", ""}, 2, "--data-dir: an empty value"},
    {"UnknownFlag", {"--headless", "--no-such-flag"}, 2, "--no-such-flag"},
    {"StrayWord", {"--headless", "play"}, 2, "not expected: play"},
    // Flags that fight or do nothing together.
    {"AutoplayWithFrames", {"--autoplay", "2", "--frames", "3"}, 2, "--frames excludes --autoplay"},
    {"FramesBeforeAutoplay", {"--frames", "3", "--autoplay", "2"}, 2, "--frames excludes --autoplay"},
    {"AutoplayWithSeconds", {"--autoplay", "2", "--seconds", "3"}, 2, "--seconds excludes --autoplay"},
    {"FramesWithSeconds", {"--frames", "2", "--seconds", "3"}, 2, "--frames excludes --seconds"},
    {"CoinsWithoutAutoplay", {"--headless", "--coins", "3"}, 2, "--coins requires --autoplay"},
    {"DemoWithAutoplay", {"--demo", "ui", "--autoplay", "2"}, 2, "--demo excludes --autoplay"},
    // Files that are not what they claim: one message, exit 1, and nothing read without end.
    {"SettingsFromADevice", {"--headless", "--settings", "/dev/zero"}, 1,
     "^zorbel: the settings file /dev/zero: is not a regular file \\(a device or a pipe\\)\n$"},
    {"SettingsFromAPipe", {"--headless", "--settings", "$DIR/pipe"}, 1, "settings file .*/pipe: is not a regular file"},
    {"SettingsTooLarge", {"--headless", "--settings", "$DIR/large.json"}, 1,
     "settings file .*/large.json: is larger than 1048576 bytes"},
    {"ScreenshotOnAFullDevice", {"--headless", "--screenshot", "/dev/full"}, 1,
     "cannot write the screenshot '/dev/full': No space left on device"},
    // What is accepted runs and says nothing.
    {"LocaleZhHans", {"--headless", "--frames", "2", "--locale", "zh-Hans"}, 0, ""},
    {"LocaleZh", {"--headless", "--frames", "2", "--locale", "zh"}, 0, ""},
    {"LargestSeed", {"--headless", "--frames", "1", "--seed", "4294967295"}, 0, ""},
    {"SecondsFraction", {"--headless", "--seconds", "0.05"}, 0, ""},
};

// Each case gets a new fixture and so its own scratch folder. The pipe and the large file are made
// every time, though only arguments starting with "$DIR/" reach them.
class CommandLine : public ::testing::TestWithParam<Case> {
  protected:
    // Nothing ever writes to the pipe, so a program that opened it for plain reading would hang
    // rather than fail.
    CommandLine() {
        ::mkfifo((dir / "pipe").c_str(), 0600);
        // Well-formed JSON: 1048576 letters plus 14 characters around them make 1048590 bytes,
        // just over the limit that the expected message names.
        test::WriteText(dir / "large.json", "{\"locale\": \"" + std::string(std::size_t(1) << 20, 'x') + "\"}");
    }
    test::ScratchFolder dir;
};

TEST_P(CommandLine, ExitCodeAndMessage) {
    const Case& c = GetParam();
    // A copy, because the table is const and the scratch path is known only at run time. The
    // --data-dir added at the end also means that a flag without its value, as in
    // FramesMissingValue, is followed by another flag and not by the end of the line.
    std::vector<std::string> args = c.args;
    // "$DIR/name": a file of this case's scratch folder.
    for (std::string& a : args)
        if (a.starts_with("$DIR/")) a = dir / a.substr(5);
    // A run that gets going keeps its saves here, never in the tester's own folder.
    args.insert(args.end(), {"--data-dir", dir / "data"});
    test::ProgramRun run = test::RunZorbel(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // With multiline, ^ matches at the start of every line, so each "[info]" or "[warning]" line
    // is cut out wherever it stands. Lines with another tag stay, and an accepted run that logs
    // one fails the check for empty output.
    std::string err = run.err;
    // The log's own console lines are not the program's message.
    err = std::regex_replace(err, std::regex(R"(^\[(info|warning)\] [^\n]*\n)", std::regex::multiline), "");
    if (*c.stderrPattern) {
        // A search, so a pattern may be a fragment of the message. SettingsFromADevice anchors its
        // pattern with ^ and $ to show that nothing else was said.
        EXPECT_TRUE(std::regex_search(err, std::regex(c.stderrPattern))) << err;
        // A usage error must also point to --help; failures with exit code 1 are not held to that.
        if (c.status == 2) {
            EXPECT_NE(err.find("--help"), std::string::npos) << err;
        }
    } else {
        EXPECT_EQ(err, "");
    }
    if (c.status != 0) {
        EXPECT_EQ(run.out, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Flags, CommandLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // Becomes the last part of the test's name. GoogleTest wants these
                             // unique and made of letters, digits and underscores, so the name of
                             // a new case has to keep to that.
                             return std::string(info.param.name);
                         });

TEST(CommandLineHelp, HasALineForEveryFlag) {
    test::ProgramRun run = test::RunZorbel({"--help"});
    ASSERT_EQ(run.status, 0);
    for (const char* flag :
         {"--headless", "--frames N", "--seconds S", "--seed N", "--screenshot FILE", "--data-dir DIR",
          "--locale en|zh|zh-Hans", "--settings FILE", "--demo ui|board", "--autoplay N", "--coins K"}) {
        // Asks for a new line, two spaces, the flag, at least one more space and then the start of
        // a description. The bars in "en|zh|zh-Hans" are escaped; left alone they would mean
        // alternatives, and "zh" by itself would pass.
        std::regex line("\\n  " + std::regex_replace(std::string(flag), std::regex(R"([|])"), R"(\|)") +
                        R"( +\S)");
        EXPECT_TRUE(std::regex_search(run.out, line)) << flag << " in\n" << run.out;
    }
    EXPECT_EQ(run.err, "");
}

// Unlike CommandLine, this fixture adds no --data-dir, so each test chooses the folder or the
// environment itself.
class DataFolderRun : public ::testing::Test {
  protected:
    test::ScratchFolder dir;
};

TEST_F(DataFolderRun, NamedFolderIsMadeOnlyInAFolderThatExists) {
    const std::string deep = dir / "no/such/parent";
    test::ProgramRun run = test::RunZorbel({"--headless", "--frames", "1", "--data-dir", deep});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--data-dir: the folder above '" + deep + "' does not exist"), std::string::npos)
        << run.err;
    // Checks the topmost missing folder, so the test fails even if only part of the path was made
    // before the refusal.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));

    // The trailing slash matters: std::filesystem gives "saves" itself as the parent of "saves/",
    // and that does not exist yet. The run has to look one level higher to find the folder that
    // does.
    const std::string fresh = dir / "saves/";
    ASSERT_EQ(test::RunZorbel({"--headless", "--frames", "1", "--data-dir", fresh}).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "saves/prefs.db"));
}

TEST_F(DataFolderRun, AFolderThatCannotHoldSavesStopsTheRunAtStart) {
    test::WriteText(dir / "a-file", "x");
    // Three different failures, each with its own message: a file in the folder's place, a folder
    // that takes no new files, and a folder that cannot be created.
    struct Bad {
        std::string path, message;
    };
    // Writing as root passes every permission bit, so these are places no one can write.
    for (const Bad& bad :
         {Bad{dir / "a-file", "is not a folder"}, Bad{"/proc", "cannot write in the folder '/proc'"},
          Bad{"/proc/zorbel", "cannot create the folder '/proc/zorbel'"}}) {
        test::ProgramRun run = test::RunZorbel({"--headless", "--autoplay", "1", "--data-dir", bad.path});
        EXPECT_EQ(run.status, 1) << bad.path;
        EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << bad.path;
    }
}

TEST_F(DataFolderRun, TheDefaultFolderIsMadeAndNamedOnTheFirstLine) {
    const std::string home = dir / "home";
    // Only HOME itself is made here. The run has to create .local, share and zorbel below it,
    // whereas a folder named with --data-dir must already have its parent.
    std::filesystem::create_directory(home);
    test::ProgramRun run =
        test::RunZorbel({"--headless", "--frames", "1"}, {{"HOME", home}, {"XDG_DATA_HOME", std::nullopt}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string folder = home + "/.local/share/zorbel";
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "zorbel: saves and logs go to " + folder + " (--data-dir DIR to choose)");
    EXPECT_TRUE(std::filesystem::exists(folder + "/prefs.db"));
}

// A picture the player asked for is theirs to share: their umask decides, not the game's private one.
TEST_F(DataFolderRun, AScreenshotIsAnOrdinaryFile) {
    // A child process inherits the umask, so setting 022 makes the expected mode the same for
    // every tester: 0666 without the 022 bits is 0644. The old mask is put back before the first
    // ASSERT, which could leave the test early and let the change leak into later ones.
    const mode_t before = ::umask(022);
    const std::string shot = dir / "shot.png";
    test::ProgramRun run = test::RunZorbel({"--headless", "--screenshot", shot, "--data-dir", dir / "data"});
    ::umask(before);
    ASSERT_EQ(run.status, 0) << run.err;
    struct stat st{};
    ASSERT_EQ(::stat(shot.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(test::ReadFile(shot).substr(1, 3), "PNG");
    // The game's own files stay private.
    ASSERT_EQ(::stat((dir / "data/prefs.db").c_str(), &st), 0);
    // Any permission bit for group or others fails this; the owner's bits are not looked at.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(WindowRun, WithNoDisplayItSaysSoAndSuggestsHeadless) {
    test::ScratchFolder dir;
    // These variables are how SDL finds a display or is told which driver to use. Overriding them
    // lets the test expect the same failure on a desktop as on a machine without a screen.
    test::ProgramRun run = test::RunZorbel(
        {"--frames", "30", "--data-dir", dir / "data"},
        {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
}

}  // namespace
