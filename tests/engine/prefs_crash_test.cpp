// A store whose writer is killed at any moment still opens, and holds every value it reported saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>

#include "engine/Engine.h"
#include "engine/store/PrefsStore.h"
#include "support/ScratchFolder.h"

namespace {

[[noreturn]] void WriterChild(const std::string& path, int reportFd) {
    engine::Debug::SetConsoleEcho(false);
    engine::PrefsStore store(path, "crash test key");
    for (std::int32_t v = store.GetInt("Counter", 0) + 1;; ++v) {
        bool ok = store.SetInt("Counter", v) && store.SetString("Text", std::to_string(v));
        if (!ok) _exit(3);
        // Only what was committed is reported.
        if (write(reportFd, &v, sizeof v) != sizeof v) _exit(4);
    }
}

TEST(PrefsCrash, KilledWriterLosesNothingItReportedSaved) {
    engine::Debug::SetConsoleEcho(false);
    test::ScratchFolder dir;
    const std::string path = dir.file("prefs.db");
    std::mt19937 rng(20261225);
    std::int32_t lastReported = 0;
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            WriterChild(path, fds[1]);
        }
        close(fds[1]);
        int reportsBeforeKill = std::uniform_int_distribution<int>(1, 400)(rng);
        std::int32_t v = 0;
        for (int i = 0; i < reportsBeforeKill; ++i) {
            ASSERT_EQ(read(fds[0], &v, sizeof v), static_cast<ssize_t>(sizeof v)) << "writer stopped early";
            lastReported = v;
        }
        kill(pid, SIGKILL);
        // Drain what it reported before it died: those were committed too.
        while (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) lastReported = v;
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        engine::PrefsStore reopened(path, "crash test key");
        ASSERT_TRUE(reopened.isOpen()) << "round " << round;
        EXPECT_GE(reopened.GetInt("Counter", -1), lastReported) << "round " << round;
        EXPECT_GE(std::stoi(reopened.GetString("Text", "-1")), lastReported) << "round " << round;
    }
}

}  // namespace
