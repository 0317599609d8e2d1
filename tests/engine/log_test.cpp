/*
 * Follows a log line from the Debug calls to its two outlets, the echo on standard error and the
 * registered listeners, and an escaped exception from Guarded to the log and the hooks. The debug
 * level decides whether debug lines reach either outlet, while holding the echo delays only the
 * console. Plain listeners hear the main thread alone; threaded ones are called on whichever
 * thread logs. All of this is global state, so the fixture puts it back after each test.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    // The listeners capture locals of a test body that has already ended, so they have to go
    // before anything logs again. Some tests remove an id themselves and it is removed here a
    // second time, so removing an unknown id has to do nothing.
    void TearDown() override {
        Debug::SetDebugLevel(false);
        Debug::SetConsoleEcho(false);
        for (int id : listeners) Debug::RemoveLogListener(id);
        for (int id : hooks) Debug::RemoveUnhandledExceptionHook(id);
    }
    // Ids of what a test has registered; one that isn't pushed here would stay active for the
    // tests that follow.
    std::vector<int> listeners, hooks;
};

TEST_F(LogTest, EachLevelReachesTheListenersWithItsTypeAndTheTextAsIs) {
    std::vector<std::pair<LogType, std::string>> seen;
    listeners.push_back(
        Debug::AddLogListener([&](const std::string& text, const std::string&, LogType t) { seen.emplace_back(t, text); }));
    Debug::Log("plain");
    Debug::LogWarning("被除数中含有0");
    Debug::LogError("Layer not found: Boats");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(LogType::Log, std::string("plain")));
    EXPECT_EQ(seen[1], std::make_pair(LogType::Warning, std::string("被除数中含有0")));
    EXPECT_EQ(seen[2], std::make_pair(LogType::Error, std::string("Layer not found: Boats")));
    // The size staying at 3 shows that removal takes effect with the next line.
    Debug::RemoveLogListener(listeners.back());
    Debug::Log("after removal");
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(LogTest, DebugLinesReachNeitherStandardErrorNorListenersUntilTheDebugLevelIsOn) {
    std::vector<std::pair<LogType, std::string>> seen;
    listeners.push_back(
        Debug::AddLogListener([&](const std::string& text, const std::string&, LogType t) { seen.emplace_back(t, text); }));
    Debug::SetConsoleEcho(true);
    EXPECT_FALSE(Debug::debugLevel());  // off unless turned on
    // Off comes first, as the level starts, and then on, so the same three calls are compared with
    // nothing changed but the switch.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "debug level on" : "debug level off");
        Debug::SetDebugLevel(on);
        seen.clear();
        testing::internal::CaptureStderr();
        Debug::LogDebug("each coin");
        // Goes in through the general call with the Debug type, which must obey the same switch as
        // LogDebug.
        Debug::LogMessage(LogType::Debug, "each step");
        Debug::Log("always");
        const std::string err = testing::internal::GetCapturedStderr();
        std::vector<std::pair<LogType, std::string>> expected;
        std::string expectedErr;
        if (on) {
            expected = {{LogType::Debug, "each coin"}, {LogType::Debug, "each step"}};
            expectedErr = "[debug] each coin\n[debug] each step\n";
        }
        // Added in both passes: an ordinary line doesn't depend on the debug level, and it comes
        // last because it was logged last.
        expected.emplace_back(LogType::Log, "always");
        expectedErr += "[info] always\n";
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(err, expectedErr);
    }
}

TEST_F(LogTest, HeldConsoleLinesComeOutInOrderOnReleaseOrNotAtAllWhileListenersHearThemAtOnce) {
    std::vector<std::string> heard;
    std::mutex m;
    // A threaded listener runs on the thread that logs, and one line below comes from another
    // thread, so the list needs its lock.
    listeners.push_back(Debug::AddThreadedLogListener([&](const std::string& text, const std::string&, LogType) {
        std::lock_guard lock(m);
        heard.push_back(text);
    }));
    Debug::SetConsoleEcho(true);
    for (bool print : {true, false}) {
        SCOPED_TRACE(print ? "released to print" : "released to drop");
        heard.clear();
        testing::internal::CaptureStderr();
        Debug::HoldConsoleEcho();
        Debug::Log("scene built");
        // Joined at once, which fixes the order of the three lines while still holding one from
        // another thread.
        std::thread([] { Debug::LogError("Prefs: moved aside"); }).join();
        Debug::LogWarning("slow");
        {
            // Read while the echo is still held: only the console waits, and listeners have every
            // line by now.
            std::lock_guard lock(m);
            EXPECT_EQ(heard, (std::vector<std::string>{"scene built", "Prefs: moved aside", "slow"}));
        }
        // Written straight to standard error, past the log, so it isn't held and comes out ahead
        // of the lines logged before it.
        std::fputs("verdict\n", stderr);
        Debug::ReleaseConsoleEcho(print);
        // Logged after the release, so it prints at once in both passes, even when the held lines
        // were dropped.
        Debug::Log("first frame");
        const std::string held = print ? "[info] scene built\n[error] Prefs: moved aside\n[warning] slow\n" : "";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "verdict\n" + held + "[info] first frame\n");
    }
}

TEST_F(LogTest, TheMainThreadListenerHearsOnlyTheMainThreadAndTheThreadedOneHearsAllOnTheirThread) {
    Runtime rt;  // binds the main thread
    std::mutex m;
    std::vector<std::string> mainHeard;
    std::vector<std::pair<std::string, std::thread::id>> threadedHeard;
    // Needs no lock, unlike the threaded one below: it is called on the main thread only, which is
    // also where the list is read.
    listeners.push_back(Debug::AddLogListener([&](const std::string& text, const std::string&, LogType) {
        mainHeard.push_back(text);
    }));
    listeners.push_back(Debug::AddThreadedLogListener([&](const std::string& text, const std::string&, LogType) {
        std::lock_guard lock(m);
        threadedHeard.emplace_back(text, std::this_thread::get_id());
    }));
    Debug::Log("from main");
    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        Debug::LogWarning("from worker");
    });
    // After the join the worker's id and its entry in the list can be read without the lock.
    worker.join();
    EXPECT_EQ(mainHeard, (std::vector<std::string>{"from main"}));
    ASSERT_EQ(threadedHeard.size(), 2u);
    EXPECT_EQ(threadedHeard[0].second, std::this_thread::get_id());
    EXPECT_EQ(threadedHeard[1], std::make_pair(std::string("from worker"), workerId));
}

TEST_F(LogTest, AListenerThatLogsOrThrowsBreaksNeitherItselfNorTheOthers) {
    int heard = 0, nested = 0;
    listeners.push_back(Debug::AddLogListener([&](const std::string& text, const std::string&, LogType) {
        if (text == "echo") ++nested;
        // Each line would otherwise start another from inside the listener without end. The inner
        // call is kept from all the listeners, so the counter below ends at 2 and not at 4.
        Debug::Log("echo");  // must not loop back into the listeners
    }));
    // Registered ahead of the counter, so a throw that escaped would keep the counter from hearing
    // the line.
    listeners.push_back(Debug::AddLogListener([](const std::string&, const std::string&, LogType) {
        throw std::runtime_error("listener broke");
    }));
    listeners.push_back(Debug::AddLogListener([&](const std::string&, const std::string&, LogType) { ++heard; }));
    Debug::Log("one");
    Debug::Log("two");
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(nested, 0);
}

TEST_F(LogTest, AnEscapedExceptionIsLoggedWithTypeAndMessageAndTheHookHearsIt) {
    Runtime rt;
    test::LogCapture log;
    std::vector<std::pair<std::string, std::string>> hooked;
    hooks.push_back(Debug::AddUnhandledExceptionHook(
        [&](const std::string& type, const std::string& message) { hooked.emplace_back(type, message); }));
    // Guarded returns false when the call threw and true when it ran through. The int in the next
    // line isn't derived from std::exception and has to be caught all the same.
    EXPECT_FALSE(Guarded("test", [] { throw std::out_of_range("index 9"); }));
    EXPECT_FALSE(Guarded("test", [] { throw 17; }));
    EXPECT_TRUE(Guarded("test", [] {}));
    ASSERT_EQ(hooked.size(), 2u);
    EXPECT_EQ(hooked[0], std::make_pair(std::string("std::out_of_range"), std::string("index 9")));
    // Only the type is compared, since a thrown int has no what() to take a message from.
    EXPECT_EQ(hooked[1].first, "int");
    EXPECT_TRUE(log.Contains(LogType::Exception, "std::out_of_range: index 9"));
    Debug::RemoveUnhandledExceptionHook(hooks.back());
    // Without a hook the exception is still caught here and doesn't end the test; only the hook's
    // list stays as it was.
    Guarded("test", [] { throw std::runtime_error("unhooked"); });
    EXPECT_EQ(hooked.size(), 2u);
}

}  // namespace
