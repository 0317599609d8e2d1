// A store whose writer is killed at any moment still opens, and holds every value it reported saved.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>

#include "engine/Engine.h"
#include "engine/store/PrefsStore.h"
#include "support/KilledWriter.h"
#include "support/ScratchFolder.h"

namespace {

TEST(PrefsCrash, KilledWriterLosesNothingItReportedSaved) {
    engine::Debug::SetConsoleEcho(false);
    test::ScratchFolder dir;
    const std::string path = dir.file("prefs.db");
    // With a fixed seed the twenty kill points repeat from run to run, so a round number in a
    // failure message can be tried again.
    std::mt19937 rng(20261225);
    for (int round = 0; round < 20; ++round) {
        int reportsBeforeKill = std::uniform_int_distribution<int>(1, 400)(rng);
        std::optional<std::int32_t> lastReported = test::KillWriterAfter<std::int32_t>(
            reportsBeforeKill, [&](const std::function<bool(std::int32_t)>& report) {
                engine::Debug::SetConsoleEcho(false);
                engine::PrefsStore store(path, "crash test key");
                // All rounds share one file, so the writer goes on from the stored count, and each
                // round also opens what earlier kills left behind.
                for (std::int32_t v = store.GetInt("Counter", 0) + 1;; ++v) {
                    // Only what was committed is reported.
                    if (!store.SetInt("Counter", v) || !store.SetString("Text", std::to_string(v)) || !report(v))
                        return;
                }
            });
        ASSERT_TRUE(lastReported) << "the writer stopped early, round " << round;

        engine::PrefsStore reopened(path, "crash test key");
        ASSERT_TRUE(reopened.isOpen()) << "round " << round;
        // At least, not equal: the kill can fall after a commit and before its report, so the file
        // may be ahead of the last report. Counter is saved before Text, so the two may also
        // differ by one.
        EXPECT_GE(reopened.GetInt("Counter", -1), *lastReported) << "round " << round;
        EXPECT_GE(std::stoi(reopened.GetString("Text", "-1")), *lastReported) << "round " << round;
    }
}

}  // namespace
