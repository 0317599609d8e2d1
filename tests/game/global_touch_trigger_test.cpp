/*
 * Replays scripted presses, moves and releases through InputSystem and compares the callbacks
 * GlobalTouchTrigger raises with an expected journal. A scenario table is run through three input
 * drivers, so touch, mouse-as-touch and desktop mouse must give the same gestures. The tests set
 * OSDef::RunOS before they fetch the trigger, then register listeners, then play steps frame by
 * frame. RunOS and GlobalTouchTrigger::Stop are static, so the fixture puts them back after each
 * test. The remaining tests cover two fingers, replaced listeners, a missing event system, Stop
 * and the Control key.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MyCommon/Device/OSDef.h"
#include "MyCommon/Input/GlobalTouchTrigger.h"
#include "engine/input/InputSystem.h"
#include "support/UiFixture.h"

using Common::GlobalTouchTrigger;
using Common::OSDef;
using namespace engine;

namespace {

// Touch injects touches. The other two inject identical mouse events and differ only in RunOS:
// Android for MouseAsTouch, Win32 for DesktopMouse.
enum class Driver { Touch, MouseAsTouch, DesktopMouse };

// Play gives each step a frame of its own, so a press and its release never fall in the same
// frame.
struct Step {
    TouchPhase phase;  // Began, Moved or Ended
    Vector2 at;
};

// `expected` holds the whole journal, each entry being the callback's name and its position, as in
// "drag 103,100".
struct Scenario {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

// A control sits at the screen's centre: (270, 480) +- 50 pixels.
constexpr Vector2 kOnButton{270, 480};

// dragBegin reports the place of the press, while drag, dragEnd and click report the current one.
// A click depends on the distance between press and release: (100,100) to (103,104) is sqrt(9 +
// 16) = 5 px and clicks, 40 px does not. A drag does not rule out a click, as the first scenario
// shows.
const Scenario kScenarios[] = {
    {"move 3 px: drag gestures, then a click",
     {{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {103, 100}}, {TouchPhase::Ended, {103, 100}}},
     {"down 100,100", "dragBegin 100,100", "drag 103,100", "dragEnd 103,100", "click 103,100"}},
    {"move 40 px: no click",
     {{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {140, 100}}, {TouchPhase::Ended, {140, 100}}},
     {"down 100,100", "dragBegin 100,100", "drag 140,100", "dragEnd 140,100"}},
    {"release 5 px away still clicks",
     {{TouchPhase::Began, {100, 100}}, {TouchPhase::Moved, {103, 104}}, {TouchPhase::Ended, {103, 104}}},
     {"down 100,100", "dragBegin 100,100", "drag 103,104", "dragEnd 103,104", "click 103,104"}},
    {"tap: down and click only",
     {{TouchPhase::Began, {100, 100}}, {TouchPhase::Ended, {100, 100}}},
     {"down 100,100", "click 100,100"}},
    {"a press on a control raises nothing, even off it",
     {{TouchPhase::Began, kOnButton}, {TouchPhase::Moved, {100, 100}}, {TouchPhase::Ended, {100, 100}}},
     {}},
    {"a move over a control is skipped, the release still counts",
     {{TouchPhase::Began, {100, 100}},
      {TouchPhase::Moved, kOnButton},
      {TouchPhase::Moved, {102, 100}},
      {TouchPhase::Ended, {102, 100}}},
     {"down 100,100", "dragBegin 100,100", "drag 102,100", "dragEnd 102,100", "click 102,100"}},
};

// Holds the screen control, the journal and the saved platform. SetUp clears Stop as well as
// TearDown, so a test starts with recognition running whatever ran before it.
class TouchFixture : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        savedOS = OSDef::RunOS;
        GlobalTouchTrigger::Stop = false;
        // The size is in canvas units, two to a pixel here: 200 units cover 100 px, the 50 px on
        // either side of the centre that kOnButton relies on.
        button = Img("Button", nullptr, {0, 0}, {200, 200});
    }
    void TearDown() override {
        OSDef::RunOS = savedOS;
        GlobalTouchTrigger::Stop = false;
    }
    InputSystem& input() { return rt.Get<InputSystem>(); }

    // Registers one listener for each gesture, all writing to the same journal, so the order
    // between different gestures is recorded too. The listeners capture the fixture, so they must
    // not be raised after it is gone.
    GlobalTouchTrigger* Listen() {
        GlobalTouchTrigger* t = GlobalTouchTrigger::Instance();
        // Builds a listener for one label. The label is kept as a bare pointer, which is enough
        // because the callers pass string literals.
        auto note = [this](const char* what) {
            return [this, what](Vector3 p) {
                char buf[64];
                // %g drops trailing zeros, so 103.0f is written as "103" and matches the table.
                std::snprintf(buf, sizeof buf, "%s %g,%g", what, p.x, p.y);
                journal.push_back(buf);
                EXPECT_EQ(p.z, 0.0f);
            };
        };
        t->AddDownListener(note("down"));
        t->AddClickListener(note("click"));
        t->AddDragBeginListener(note("dragBegin"));
        t->AddDragListener(note("drag"));
        t->AddDragEndListener(note("dragEnd"));
        return t;
    }

    // Feeds the steps to the chosen driver. For a mouse, Moved becomes a pointer move, and Began
    // and Ended become button 0 going down and up. Button state carries over between calls, so a
    // gesture may be split across two of them.
    void Play(Driver driver, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            if (driver == Driver::Touch) {
                input().InjectTouch(0, s.phase, s.at);
            } else if (s.phase == TouchPhase::Moved) {
                input().InjectMouseMove(s.at);
            } else {
                input().InjectMouseButton(0, s.phase == TouchPhase::Began, s.at);
            }
            rt.RunFrames(1);
        }
        // One more frame, so that a callback raised a frame late still reaches the journal before
        // the caller compares it.
        rt.RunFrames(1);
    }

    std::string_view savedOS;
    Image* button = nullptr;
    std::vector<std::string> journal;
};

class Gestures : public TouchFixture, public ::testing::WithParamInterface<std::tuple<Driver, int>> {};

TEST_P(Gestures, FollowThePointerInOrder) {
    auto [driver, index] = GetParam();
    const Scenario& sc = kScenarios[index];
    // Must come before Listen: fetching the instance already acts on the platform, as the
    // mouseAsTouch test below shows.
    OSDef::RunOS = driver == Driver::DesktopMouse ? OSDef::Win32 : OSDef::Android;
    Listen();
    Play(driver, sc.steps);
    // Comparing whole vectors also catches a missing, extra or misplaced callback.
    EXPECT_EQ(journal, sc.expected) << sc.name;
}

// Names a case by driver and scenario index, such as "MouseAsTouch_3". The scenarios' own names
// hold spaces and punctuation, which a test name cannot, so they appear in the failure message
// instead. kDrivers must keep the order of the Driver enum.
std::string GestureName(const ::testing::TestParamInfo<std::tuple<Driver, int>>& info) {
    static const char* const kDrivers[] = {"Touch", "MouseAsTouch", "DesktopMouse"};
    return std::string(kDrivers[static_cast<int>(std::get<0>(info.param))]) + "_" +
           std::to_string(std::get<1>(info.param));
}

// Three drivers by six scenarios give 18 tests. The range follows the table's size, so a new
// scenario is picked up without a change here.
INSTANTIATE_TEST_SUITE_P(GlobalTouchTrigger, Gestures,
                         ::testing::Combine(::testing::Values(Driver::Touch, Driver::MouseAsTouch,
                                                              Driver::DesktopMouse),
                                            ::testing::Range(0, static_cast<int>(std::size(kScenarios)))),
                         GestureName);

TEST_F(TouchFixture, ThePhonePathTurnsTheMouseIntoATouch) {
    OSDef::RunOS = OSDef::Android;
    // Switched off first, so that the true seen below can only come from fetching the instance.
    input().SetMouseAsTouch(false);
    GlobalTouchTrigger::Instance();
    EXPECT_TRUE(input().mouseAsTouch());
}

TEST_F(TouchFixture, TwoFingersRaiseNothingAndTheFingerLeftCarriesOnThePress) {
    OSDef::RunOS = OSDef::Android;
    Listen();
    input().InjectTouch(0, TouchPhase::Began, {100, 100});
    rt.RunFrames(1);
    input().InjectTouch(1, TouchPhase::Began, {300, 100});
    rt.RunFrames(1);
    input().InjectTouch(0, TouchPhase::Moved, {110, 100});
    input().InjectTouch(1, TouchPhase::Moved, {320, 100});
    rt.RunFrames(1);
    // Both fingers have moved, yet no drag has begun: moves are ignored while two are down.
    EXPECT_EQ(journal, std::vector<std::string>{"down 100,100"});

    input().InjectTouch(0, TouchPhase::Ended, {110, 100});  // lifted while two are down: no release
    rt.RunFrames(1);
    input().InjectTouch(1, TouchPhase::Moved, {330, 100});
    rt.RunFrames(1);
    input().InjectTouch(1, TouchPhase::Ended, {330, 100});
    rt.RunFrames(1);
    // The press point of finger 0 is kept although finger 1 finishes the gesture, so dragBegin is
    // at 100,100 and drag at 330,100. That is 230 px apart, hence no click.
    EXPECT_EQ(journal, (std::vector<std::string>{"down 100,100", "dragBegin 100,100", "drag 330,100",
                                                 "dragEnd 330,100"}));
}

TEST_F(TouchFixture, ALaterListenerReplacesTheFirstAndRemovingSilencesAll) {
    OSDef::RunOS = OSDef::Android;
    GlobalTouchTrigger* t = Listen();
    int first = 0, second = 0;
    // This already replaces the click listener set by Listen; the next line replaces it in turn,
    // so only `second` counts.
    t->AddClickListener([&](Vector3) { ++first; });
    t->AddClickListener([&](Vector3) { ++second; });
    Play(Driver::Touch, {{TouchPhase::Began, {10, 10}}, {TouchPhase::Ended, {10, 10}}});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    t->RemoveTouchListener();
    // The first tap left its "down" entry here, which would hide whether the removed listeners
    // stay silent.
    journal.clear();
    Play(Driver::Touch,
         {{TouchPhase::Began, {10, 10}}, {TouchPhase::Moved, {50, 10}}, {TouchPhase::Ended, {50, 10}}});
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(TouchFixture, WithoutAnEventSystemEveryPressIsRefusedUnlessControlsAreIgnored) {
    OSDef::RunOS = OSDef::Android;
    GlobalTouchTrigger* t = Listen();
    // Hiding the event system's object makes EventSystem::current() null, and the press is then
    // refused even at (10, 10), away from the button.
    events->gameObject()->SetActive(false);
    ASSERT_EQ(EventSystem::current(), nullptr);
    Play(Driver::Touch, {{TouchPhase::Began, {10, 10}}, {TouchPhase::Ended, {10, 10}}});
    EXPECT_TRUE(journal.empty());

    t->SetIsIgnoreUIThrough(true);
    Play(Driver::Touch, {{TouchPhase::Began, {10, 10}}, {TouchPhase::Ended, {10, 10}}});
    // With the event system back, the last tap lands on a live button and still counts, so the
    // setting covers both cases.
    events->gameObject()->SetActive(true);
    Play(Driver::Touch, {{TouchPhase::Began, kOnButton}, {TouchPhase::Ended, kOnButton}});
    EXPECT_EQ(journal,
              (std::vector<std::string>{"down 10,10", "click 10,10", "down 270,480", "click 270,480"}));
}

TEST_F(TouchFixture, AControlThatTakesNoRaycastsLetsThePressThrough) {
    OSDef::RunOS = OSDef::Android;
    Listen();
    button->raycastTarget = false;
    Play(Driver::Touch, {{TouchPhase::Began, kOnButton}, {TouchPhase::Ended, kOnButton}});
    EXPECT_EQ(journal, (std::vector<std::string>{"down 270,480", "click 270,480"}));
}

TEST_F(TouchFixture, StopHaltsTheRecognition) {
    OSDef::RunOS = OSDef::Android;
    Listen();
    // Set after the listeners are registered, so the silence comes from the flag and not from a
    // lack of listeners.
    GlobalTouchTrigger::Stop = true;
    Play(Driver::Touch, {{TouchPhase::Began, {10, 10}}, {TouchPhase::Ended, {10, 10}}});
    EXPECT_TRUE(journal.empty());
}

// "Control" is the left Control key here, not a screen control. It is let go before the button is
// released, yet the release raises nothing either, because the press was never taken up.
TEST_F(TouchFixture, AControlHeldMouseDragRaisesNothingOnTheDesktop) {
    OSDef::RunOS = OSDef::Win32;
    Listen();
    input().InjectKey(KeyCode::LeftControl, true);
    Play(Driver::DesktopMouse, {{TouchPhase::Began, {10, 10}}, {TouchPhase::Moved, {60, 10}}});
    input().InjectKey(KeyCode::LeftControl, false);
    Play(Driver::DesktopMouse, {{TouchPhase::Ended, {60, 10}}});
    EXPECT_TRUE(journal.empty());
}

}  // namespace
