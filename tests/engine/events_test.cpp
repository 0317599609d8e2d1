/*
 * Covers two ways of notifying listeners: Event, an object with typed arguments, and
 * MessageDispatcher, which routes a std::any payload by name and can delay it. The tests fix the
 * order of calls, what happens when the listener list changes during a call, and that one
 * listener's exception does not stop the rest. The dispatcher is reached through static calls, but
 * its listeners and pending messages belong to the current Runtime, which the last test shows with
 * two runtimes in turn.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class Events : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    Runtime rt;
};

TEST_F(Events, ListenersRunInSubscriptionOrderWithTheArguments) {
    Event<int, const std::string&> ev;
    std::vector<std::string> seen;
    // Subscribing with += and with Subscribe feeds the same ordered list.
    ev += [&](int n, const std::string& s) { seen.push_back(std::string("a").append(std::to_string(n)).append(s)); };
    ev.Subscribe([&](int n, const std::string& s) { seen.push_back(std::string("b").append(std::to_string(n)).append(s)); });
    ev(7, "x");
    EXPECT_EQ(seen, (std::vector<std::string>{"a7x", "b7x"}));
}

TEST_F(Events, UnsubscribingDuringACallSkipsTheRemovedListener) {
    Event<> ev;
    std::vector<int> seen;
    Event<>::Id second = 0, self = 0;
    ev += [&] {
        seen.push_back(1);
        // The lambda holds second by reference, so it sees the id assigned further down. That
        // listener has not had its turn yet and must be skipped in this very call.
        ev.Unsubscribe(second);
    };
    // Assignment groups from the right, so += subscribes first and the id it returns lands in
    // second.
    second = ev += [&] { seen.push_back(2); };
    self = ev += [&] {
        seen.push_back(3);
        ev.Unsubscribe(self);  // a listener that removes itself
    };
    ev += [&] { seen.push_back(4); };
    ev();
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 4}));
    seen.clear();
    ev();
    // The first listener again removes an id that is already gone, which changes nothing.
    EXPECT_EQ(seen, (std::vector<int>{1, 4}));
    EXPECT_EQ(ev.size(), 2u);
}

TEST_F(Events, SubscribingDuringACallWaitsForTheNextCall) {
    Event<> ev;
    int added = 0;
    // Adds one more listener per call. The second call runs the one added by the first and adds
    // another that has not run, so the count is 1 and not 2.
    ev += [&] { ev += [&] { ++added; }; };
    ev();
    EXPECT_EQ(added, 0);
    ev();
    EXPECT_EQ(added, 1);
}

TEST_F(Events, ClearingOrDestroyingTheEventDuringACallIsSafe) {
    Event<> ev;
    int later = 0;
    ev += [&] { ev.Clear(); };
    ev += [&] { ++later; };
    ev();
    // The listener after the clearing one was still to come and is dropped from the call in
    // progress.
    EXPECT_EQ(later, 0);
    EXPECT_TRUE(ev.empty());

    // A listener that frees the event it is called from (a window closing itself from its own button).
    auto owned = std::make_unique<Event<>>();
    int calls = 0;
    *owned += [&] {
        // Counted before the reset, since freeing the event may destroy this lambda along with its
        // captures.
        ++calls;
        owned.reset();
    };
    owned->Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(owned, nullptr);
}

TEST_F(Events, AThrowingListenerIsLoggedAndTheOthersStillRun) {
    test::LogCapture log;
    Event<> ev;
    int after = 0;
    // Subscribed first, so the other listener's turn comes after the throw.
    ev += [] { throw std::logic_error("listener failed"); };
    ev += [&] { ++after; };
    ev();
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(log.Contains(LogType::Exception, "std::logic_error: listener failed"));
}

TEST_F(Events, MessagesReachTheListenersOfTheirNameWithThePayload) {
    std::vector<std::string> seen;
    MessageDispatcher::AddListener("NewRecord", [&](const std::any& d) {
        // any_cast throws if the payload is not exactly an int; the literal 120 below is one.
        seen.push_back("record " + std::to_string(std::any_cast<int>(d)));
    });
    MessageDispatcher::AddListener("NewRecord", [&](const std::any& d) {
        seen.push_back(d.type() == typeid(int) ? "typed" : "untyped");
    });
    MessageDispatcher::AddListener("Other", [&](const std::any&) { seen.push_back("other"); });
    MessageDispatcher::SendMessage("NewRecord", 120);
    EXPECT_EQ(seen, (std::vector<std::string>{"record 120", "typed"}));
    MessageDispatcher::SendMessage("Nobody listens");  // silently nothing
    EXPECT_EQ(MessageDispatcher::ListenerCount("NewRecord"), 2u);
}

TEST_F(Events, ADelayedMessageArrivesAfterItsScaledDelay) {
    std::vector<std::int64_t> at;
    MessageDispatcher::AddListener("later", [&](const std::any& d) {
        EXPECT_EQ(std::any_cast<std::string>(d), "payload");
        at.push_back(Time::frameCount());
    });
    // Wrapped in std::string because a bare literal would be stored as a const char* and the cast
    // in the listener would throw.
    MessageDispatcher::SendMessage("later", std::string("payload"), 0.5f);
    EXPECT_TRUE(at.empty());
    // 0.5 s is 30 frames of 1/60 s, so the message is not yet due after 29.
    rt.RunFrames(29);
    EXPECT_TRUE(at.empty());
    rt.RunFrames(1);
    EXPECT_EQ(at, (std::vector<std::int64_t>{30}));
    Time::SetTimeScale(0);
    MessageDispatcher::SendMessage("later", std::string("payload"), 0.1f);
    // 30 frames are 0.5 s of real time, five times the delay, yet with the scale at zero the delay
    // never elapses.
    rt.RunFrames(30);
    EXPECT_EQ(at.size(), 1u);
}

TEST_F(Events, ListenersRemovedDuringDeliveryAreSkippedAndThrowsAreContained) {
    test::LogCapture log;
    int second = 0;
    std::uint64_t secondId = 0;
    MessageDispatcher::AddListener("m", [&](const std::any&) {
        // Removes the next listener before throwing, so a single message tests both the skip and
        // the containment.
        MessageDispatcher::RemoveListener("m", secondId);
        throw std::runtime_error("handler broke");
    });
    secondId = MessageDispatcher::AddListener("m", [&](const std::any&) { ++second; });
    int third = 0;
    MessageDispatcher::AddListener("m", [&](const std::any&) { ++third; });
    MessageDispatcher::SendMessage("m");
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
    EXPECT_TRUE(log.Contains(LogType::Exception, "handler broke"));
    MessageDispatcher::RemoveAllListeners("m");
    MessageDispatcher::SendMessage("m");
    EXPECT_EQ(third, 1);
    EXPECT_EQ(MessageDispatcher::ListenerCount("m"), 0u);
}

TEST(EventsAcrossRuntimes, ANewRuntimeStartsWithoutTheOldListenersOrMessages) {
    Debug::SetConsoleEcho(false);
    int calls = 0;
    {
        Runtime first;
        MessageDispatcher::AddListener("stale", [&](const std::any&) { ++calls; });
        // Still pending when the runtime ends with this block.
        MessageDispatcher::SendMessage("stale", {}, 1);
    }
    Runtime second;
    int fresh = 0;
    MessageDispatcher::AddListener("stale", [&](const std::any&) { ++fresh; });
    // Two seconds go past the old one-second delay, so a leftover message would have reached the
    // new listener.
    second.AdvanceSeconds(2);  // the old delayed message is gone with its runtime
    EXPECT_EQ(fresh, 0);
    MessageDispatcher::SendMessage("stale");
    // The old listener was not carried over, while the new one under the same name works.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(fresh, 1);
}

}  // namespace
