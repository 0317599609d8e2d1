// The real executable started as a player or a packager starts it, with bad paths, settings, a second
// instance and a file-size limit: each gives one clear message and the right exit, and no save is lost.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Starts the real program under faulty conditions and judges it by its exit code, its messages and
// the state of the data folder. Zorbel prepares the environment, limits and standard error in a
// child, replaces that child with the program and returns an Outcome; Headless builds the
// arguments of a short run. Tests that need an existing save make it with a normal run first, then
// impose the fault. The second-instance test forks by hand, because Zorbel returns only when its
// program has ended.
struct Outcome {
    int code = -1;
    std::string err;
};

using Env = std::map<std::string, std::optional<std::string>>;

// Runs zorbel with `args` and the environment changed by `env` (nullopt removes a name); `before`
// runs in the child first (limits, a lower user). Standard error is captured.
Outcome Zorbel(std::vector<std::string> args, const Env& env = {}, std::function<void()> before = {},
           bool unprivileged = false, const fs::path& owned = {}) {
    test::ScratchFolder scratch;
    std::string errFile = scratch.file("stderr");
    // A lower user must be able to write its messages there.
    test::WriteText(errFile, "");
    ::chmod(scratch.path().c_str(), 0777);
    ::chmod(errFile.c_str(), 0666);
    auto r = test::RunChild(
        [&](std::string&) {
            for (auto& [k, v] : env) {
                if (v) ::setenv(k.c_str(), v->c_str(), 1);
                else ::unsetenv(k.c_str());
            }
            // Runs after the environment is set and before execv, because resource limits and file
            // modes changed here stay in force for the program that replaces this child.
            if (before) before();
            // The reopened stream passes its descriptor on through execv, so the program's own
            // messages land in the file that is read back at the end.
            FILE* f = std::freopen(errFile.c_str(), "w", stderr);
            (void)f;
            args.insert(args.begin(), ZORBEL_EXE);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(ZORBEL_EXE, argv.data());
            // Reached only when execv fails; 127 is the shell's code for a command that could not
            // be run, and differs from the 0 and 1 the tests expect.
            return 127;
        },
        unprivileged, owned);
    return {r.code, test::ReadFile(errFile)};
}

std::vector<std::string> Headless(const std::string& dataDir, std::vector<std::string> more = {}) {
    // Three frames bound the run, so a start that should have been refused ends by itself with
    // code 0 and fails the check, where an unbounded one would hang the test.
    std::vector<std::string> a = {"--headless", "--frames", "3", "--data-dir", dataDir};
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

TEST(StartupFaults, BadPathsAndSettingsStopTheStartWithOneClearMessage) {
    test::ScratchFolder dir;
    // Each file fails at a different stage: this one is cut off after the colon, the next is valid
    // JSON but an array, and the third is an object whose setting has a value of the wrong type.
    test::WriteText(dir.file("broken.json"), "{\"locale\": ");
    test::WriteText(dir.file("list.json"), "[1, 2]");
    test::WriteText(dir.file("nested.json"), "{\"locale\": {\"a\": 1}}");
    // The brackets balance, so only the depth can be at fault. A parser that recursed without a
    // bound could run out of stack here, which the check for codes of 128 and above would show.
    test::WriteText(dir.file("deep.json"), std::string(200000, '[') + std::string(200000, ']'));
    // One more than the 255 bytes that common Linux file systems allow for a single name.
    const std::string longPart = dir.file(std::string(256, 'a'));
    // Grows by 201 characters a turn until it reaches 5000, past Linux's usual path limit of 4096
    // bytes. Every added part has 200 characters, under the limit for one name, so the total
    // length is what gets refused.
    std::string veryLong = dir.path().string();
    while (veryLong.size() < 5000) veryLong += "/" + std::string(200, 'b');
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Env env;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"settings file missing", Headless(dir.file("d"), {"--settings", dir.file("none.json")}), {}, "none.json"},
        {"settings file is a folder", Headless(dir.file("d"), {"--settings", dir.path().string()}), {}, "is a folder"},
        {"settings file not JSON", Headless(dir.file("d"), {"--settings", dir.file("broken.json")}), {}, "broken.json is not valid JSON"},
        {"settings file not an object", Headless(dir.file("d"), {"--settings", dir.file("list.json")}), {}, "not a JSON object"},
        {"a setting that is an object", Headless(dir.file("d"), {"--settings", dir.file("nested.json")}), {}, "setting 'locale' must be"},
        {"settings nested 200000 deep", Headless(dir.file("d"), {"--settings", dir.file("deep.json")}), {}, "nested deeper than"},
        {"a data folder part of 256 characters", Headless(longPart), {}, "part of 256 characters"},
        {"a data folder 5000 characters long", Headless(veryLong), {}, "characters long"},
        {"a settings path 5000 characters long", Headless(dir.file("d"), {"--settings", veryLong}), {}, "characters long"},
        {"no HOME and no XDG_DATA_HOME", {"--headless", "--frames", "3"}, {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}}, "neither HOME nor XDG_DATA_HOME"},
        {"a relative HOME", {"--headless", "--frames", "3"}, {{"HOME", "home"}, {"XDG_DATA_HOME", std::nullopt}}, "HOME (home) is not an absolute path"},
        {"content folder without content", Headless(dir.file("d"), {"--content", dir.path().string()}), {}, "holds no game content"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome r = Zorbel(c.args, c.env);
        EXPECT_NE(r.code, 0) << r.err;
        EXPECT_LT(r.code, 128) << "killed by a signal: " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // The cases share the folder "d", so a save made by one of them would also fail this check
        // in those after it.
        EXPECT_FALSE(fs::exists(dir.file("d") + "/prefs.db")) << "nothing was started";
    }
    EXPECT_TRUE(fs::is_empty(dir.path()) || !fs::exists(fs::current_path() / "zorbel-data"));
}

// Content the system cannot open as asked, or a value no content may hold: one message naming the file
// and the field, exit 1, and the game never plays on it.
TEST(StartupFaults, BrokenContentStopsTheStartNamingFileAndField) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> breakIt;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a loop of links", [](const fs::path& c) {
             fs::remove(c / "levels/Level_0.json");
             // A relative link target is resolved from the link's own folder, so this link points
             // to itself and opening it fails with ELOOP, whose text the case expects.
             fs::create_symlink("Level_0.json", c / "levels/Level_0.json");
         }, "levels/Level_0.json: cannot be opened: Too many levels of symbolic links"},
        {"a sound name of 10 MB", [](const fs::path& c) {
             const std::string file = (c / "catalogue/EffectTriggerListSO.json").string();
             std::string text = test::ReadFile(file);
             const std::size_t at = text.find("\"sound\"");
             ASSERT_NE(at, std::string::npos);
             // Finds the quotes around the value that follows the first "sound" key. For `"sound":
             // "click"`, `open` and `close` are the quotes around click, and only those five
             // letters are replaced, so the file stays valid JSON.
             const std::size_t open = text.find('"', text.find(':', at)), close = text.find('"', open + 1);
             text.replace(open + 1, close - open - 1, std::string(10'000'000, 'a'));
             test::WriteText(file, text);
         }, "effects[0].sound"},
        {"a missing level", [](const fs::path& c) { fs::remove(c / "levels/Level_1.json"); },
         "levels/Level_1.json: missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder dir;
        const fs::path content = dir.path() / "content";
        // A fresh copy for each case keeps one breakage out of the next and leaves the generated
        // content as it was.
        fs::copy(ZORBEL_GENERATED_CONTENT_DIR, content, fs::copy_options::recursive);
        c.breakIt(content);
        Outcome r = Zorbel(Headless(dir.file("d"), {"--content", content.string()}));
        // Cut to 500 characters so that a failure which echoes the 10 MB name does not flood the
        // test's output.
        EXPECT_EQ(r.code, 1) << r.err.substr(0, 500);
        const std::string line = "zorbel: content error: " + content.string() + "/";
        const std::size_t at = r.err.find(line);
        ASSERT_NE(at, std::string::npos) << r.err.substr(0, 500);
        // Searched from `at`, so the file or field has to be named after the content error's
        // prefix and not in some earlier message.
        EXPECT_NE(r.err.find(c.says, at), std::string::npos) << r.err.substr(0, 500);
        // Counts everything from the error to the end of the output, so neither the huge name nor
        // a long train of further messages can follow it.
        EXPECT_LT(r.err.size() - at, 1000u) << "one short message";
    }
}

TEST(StartupFaults, FoldersTheUserCannotEnterAreNamed) {
    test::ScratchFolder dir;
    fs::create_directories(dir.file("locked/inner"));
    fs::create_directories(dir.file("home"));
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Env env;
    };
    const std::vector<Case> cases = {
        {"data folder inside it", Headless(dir.file("locked/inner/d")), {}},
        {"settings inside it", Headless(dir.file("d"), {"--settings", dir.file("locked/inner/s.json")}), {}},
        {"HOME is it", {"--headless", "--frames", "3"}, {{"HOME", dir.file("locked")}, {"XDG_DATA_HOME", std::nullopt}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is locked in the child, just before the program starts, and the program runs
        // unprivileged because root passes over permission bits. The parent restores the mode
        // afterwards so that the next case can use the folder again.
        Outcome r = Zorbel(c.args, c.env, [&] { ::chmod(dir.file("locked").c_str(), 0); }, true, dir.path());
        ::chmod(dir.file("locked").c_str(), 0700);
        EXPECT_NE(r.code, 0) << r.err;
        EXPECT_LT(r.code, 128) << "killed by a signal: " << r.err;
        EXPECT_NE(r.err.find(dir.file("locked")), std::string::npos) << r.err;
    }
}

TEST(StartupFaults, ARelativeXdgDataHomeIsPassedOverAndTheFolderNamed) {
    test::ScratchFolder dir;
    // The test does not create the home folder, so the program has to make the whole path below
    // it. A relative XDG_DATA_HOME is only reported here, since HOME still gives an absolute place
    // to fall back on.
    Outcome r = Zorbel({"--headless", "--frames", "3"}, {{"HOME", dir.file("home")}, {"XDG_DATA_HOME", "relative/data"}});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("XDG_DATA_HOME (relative/data) is not an absolute path"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("saves and logs go to " + dir.file("home") + "/.local/share/zorbel"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("home") + "/.local/share/zorbel/prefs.db"));
}

TEST(StartupFaults, ASecondInstanceOnTheSameFolderIsRefusedByName) {
    test::ScratchFolder dir;
    const std::string data = dir.file("data");
    // Forked by hand because this instance must still be running while the second is tried; its
    // huge frame count keeps it going until it gets SIGTERM.
    pid_t first = ::fork();
    if (first == 0) {
        std::freopen("/dev/null", "w", stderr);
        ::execl(ZORBEL_EXE, ZORBEL_EXE, "--headless", "--frames", "100000000", "--data-dir", data.c_str(),
                static_cast<char*>(nullptr));
        _exit(127);
    }
    // Wait (against a real-time deadline) until the first holds the folder.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool held = false;
    while (!held && std::chrono::steady_clock::now() < deadline) {
        // Opened without O_CREAT, so the file appears only when the program makes it; until then
        // the open fails and the loop tries again.
        int fd = ::open((data + "/zorbel.lock").c_str(), O_RDONLY);
        if (fd >= 0) {
            // A non-blocking exclusive lock that is refused shows that another process holds the
            // file. One that is granted means the first instance has not taken it yet, so it is
            // given back before the next try.
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (!held) ::flock(fd, LOCK_UN);
            ::close(fd);
        }
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(held) << "the first instance never took the folder";
    Outcome second = Zorbel(Headless(data));
    ::kill(first, SIGTERM);
    // SIGTERM only asks for the end. The lock goes when the process has closed its descriptors, so
    // the wait must come before the last start, which expects a free folder.
    int status = 0;
    ::waitpid(first, &status, 0);
    EXPECT_EQ(second.code, 1) << second.err;
    EXPECT_NE(second.err.find("already running on the data folder " + data), std::string::npos) << second.err;
    // Once the first has ended, the folder is free again.
    EXPECT_EQ(Zorbel(Headless(data)).code, 0);
}

// A save that cannot be opened and broken content at once: the save is named, as it is alone, and
// the start stops before anything is made in the data folder.
TEST(StartupFaults, ASaveThatCannotBeOpenedIsNamedBeforeBrokenContent) {
    test::ScratchFolder dir;
    const fs::path content = dir.path() / "content";
    fs::copy(ZORBEL_GENERATED_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::remove(content / "levels/Level_1.json");
    // Both faults are present in this one start: a level is gone and the key has five characters,
    // fewer than the eight a key needs. Only the first may be reported, which shows the order of
    // the program's checks.
    Outcome r = Zorbel(Headless(dir.file("d"), {"--content", content.string()}),
                       {{"ZORBEL_PREFS_KEY", std::string("short")}});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("cannot use the saved progress in " + dir.file("d")), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("content error"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.file("d") + "/prefs.db"));
}

TEST(StartupFaults, AFileSizeLimitNeitherKillsTheGameNorPassesSilently) {
    test::ScratchFolder dir;
    const std::string data = dir.file("data");
    // This run makes the save whose size the limit is built on; without prefs.db, file_size would
    // throw in the child.
    ASSERT_EQ(Zorbel(Headless(data)).code, 0);
    auto limit = [&] {
        // Room to open and play a little, then every write fails.
        rlim_t size = static_cast<rlim_t>(fs::file_size(data + "/prefs.db")) + 64 * 1024;
        // The limit holds for each file by itself: a save of 40960 bytes may grow to 106496. Soft
        // and hard limit are equal, so an unprivileged program cannot raise it. A write past it
        // raises SIGXFSZ, which by default kills the process, so exit code 1 also shows that the
        // signal was dealt with.
        struct rlimit l{size, size};
        ::setrlimit(RLIMIT_FSIZE, &l);
    };
    Outcome r = Zorbel({"--headless", "--autoplay", "20", "--data-dir", data}, {}, limit);
    // The refill grants only what it could save, so once writes fail no coin comes: the run stops with
    // both faults named, neither dying nor playing on with coins the game never granted, and says how
    // much it could not save.
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("cannot save"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("autoplay stopped after"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the refill granted no coin"), std::string::npos) << r.err;
}

TEST(StartupFaults, ASaveTheProgramMayNotReadStopsTheStartAndStaysAsItWas) {
    test::ScratchFolder dir;
    const std::string data = dir.file("data");
    ASSERT_EQ(Zorbel(Headless(data)).code, 0);
    const std::string save = test::ReadFile(data + "/prefs.db");
    // The save is made unreadable only in the child, after its bytes were taken above. Its mode is
    // restored before the comparison, as the test itself has to read it again.
    Outcome r = Zorbel(Headless(data), {}, [&] { ::chmod((data + "/prefs.db").c_str(), 0); }, true, dir.path());
    ::chmod((data + "/prefs.db").c_str(), 0600);
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("cannot use the saved progress in " + data), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFile(data + "/prefs.db"), save);
    // A save that merely cannot be read must not be set aside under a ".broken-" name, or the
    // player's progress would seem lost once the permissions are put right.
    for (auto& e : fs::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find(".broken-"), std::string::npos) << e.path();
}

}  // namespace
