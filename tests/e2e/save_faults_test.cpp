// The real executable against what threatens a save: key material too weak to use, and a disk that fills
// up during the run. Each is said once, reaches the log file where a run was played, and fails the run;
// nothing saved before is changed.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Runs the real program in child processes and checks its exit code, its standard error and the
// files it leaves. RunZorbel starts the program; the disk test calls it inside test::RunChild,
// after MountSmallDisk, so the mount stays out of the test process. The order there matters:
// mount, a run that makes the save, Fill, then the run that must fail. The key test instead
// compares the bytes of prefs.db before and after each refused start.
constexpr int kNoMount = 99;

// Runs zorbel with `args`, its standard error into `errFile`; its exit code.
int RunZorbel(std::vector<std::string> args, const std::string& errFile) {
    // The child never returns from its branch: execv replaces it, or _exit ends it without running
    // the exit handlers it shares with the parent.
    pid_t pid = ::fork();
    if (pid == 0) {
        int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        args.insert(args.begin(), ZORBEL_EXE);
        // execv takes pointers into the strings of `args`, ended by a null, so `args` must not
        // change after this point.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(ZORBEL_EXE, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal becomes 128 plus its number, as in a shell: SIGKILL (9) gives 137, which
    // cannot pass for the expected 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A small disk of its own, seen by this process and its children only.
bool MountSmallDisk(const std::string& at) {
    if (::unshare(CLONE_NEWNS) != 0) {
        // Both ids are read before unshare, because in the new user namespace they are unmapped
        // until the maps below are written.
        uid_t uid = ::geteuid();
        gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // The kernel lets an unprivileged process write gid_map only after setgroups is denied.
        // Each temporary stream closes, and so writes, at the end of its statement.
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    }
    // Made private first, so that the new mount does not spread to the namespace this one was
    // copied from.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=2m") == 0;
}

// Fills the disk under `folder` up to `leave` bytes.
void Fill(const std::string& folder, std::uint64_t leave) {
    struct statvfs st{};
    ::statvfs(folder.c_str(), &st);
    std::uint64_t free = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    std::ofstream out(folder + "/filler", std::ios::binary);
    std::string block(4096, 'x');
    // With 1 MiB free and 48 KiB to leave, 244 blocks are written. Adding `leave` to `n`, not
    // subtracting it from `free`, avoids unsigned wraparound on a disk that is already fuller.
    for (std::uint64_t n = 0; n + leave < free; n += block.size()) out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

TEST(SaveFaults, ARunThatCouldNotSaveLogsItAndFailsSayingHowMuchWasLost) {
    test::ScratchFolder dir;
    const std::string disk = dir.file("disk");
    fs::create_directory(disk);
    const std::string err = dir.file("stderr"), log = dir.file("Brelvok.log");
    auto r = test::RunChild([&](std::string& out) {
        if (!MountSmallDisk(disk)) return kNoMount;
        const std::string data = disk + "/data";
        if (RunZorbel({"--headless", "--frames", "3", "--data-dir", data}, err) != 0) return 50;
        // Room to start and play a little; then every save fails.
        Fill(disk, 48 * 1024);
        int code = RunZorbel({"--headless", "--autoplay", "20", "--data-dir", data}, err);
        std::error_code ec;
        // The log must be copied out here, since the small disk is not visible to the parent.
        fs::copy_file(data + "/Brelvok.log", log, ec);
        out = ec.message();
        return code;
    });
    if (r.code == kNoMount) GTEST_SKIP() << "no mount namespace for a small disk here";
    const std::string said = test::ReadFile(err), logged = test::ReadFile(log);
    EXPECT_EQ(r.code, 1) << said;
    EXPECT_TRUE(std::regex_search(said, std::regex("zorbel: [1-9][0-9]* changes? could not be saved to "))) << said;
    EXPECT_NE(logged.find("Prefs: cannot save (database or disk is full)"), std::string::npos) << logged;
    EXPECT_TRUE(std::regex_search(logged, std::regex("Prefs: [1-9][0-9]* changes? could not be saved to "))) << logged;
}

TEST(SaveFaults, AnEmptyOrShortKeyIsRefusedWithOneMessageAndTheSaveUntouched) {
    test::ScratchFolder dir;
    const std::string data = dir.file("data"), err = dir.file("stderr");
    ASSERT_EQ(RunZorbel({"--headless", "--frames", "3", "--data-dir", data}, err), 0);
    const std::string save = test::ReadFile(data + "/prefs.db");
    test::WriteText(dir.file("short.json"), "{\"prefs_key\": \"12345\"}");
    test::WriteText(dir.file("empty.json"), "{\"prefs_key\": \"\"}");
    struct Case {
        const char* name;
        std::vector<std::string> more;
        bool emptyEnv;
    };
    const std::vector<Case> cases = {
        {"a settings file with \"12345\"", {"--settings", dir.file("short.json")}, false},
        {"a settings file with \"\"", {"--settings", dir.file("empty.json")}, false},
        {"ZORBEL_PREFS_KEY=\"\"", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless", "--frames", "3", "--data-dir", data};
        args.insert(args.end(), c.more.begin(), c.more.end());
        auto r = test::RunChild([&](std::string&) {
            if (c.emptyEnv) ::setenv("ZORBEL_PREFS_KEY", "", 1);
            return RunZorbel(args, err);
        });
        const std::string said = test::ReadFile(err);
        EXPECT_EQ(r.code, 1) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("prefs_key"), std::string::npos) << said;
        EXPECT_NE(said.find("at least 8 characters"), std::string::npos) << said;
        // The refusal must come before anything rewrites the save, and the loop below finds side
        // files such as "prefs.db.x" but not prefs.db itself.
        EXPECT_EQ(test::ReadFile(data + "/prefs.db"), save);
        for (auto& e : fs::directory_iterator(data))
            EXPECT_FALSE(e.path().filename().string().starts_with("prefs.db.")) << e.path();
    }
}

}  // namespace
