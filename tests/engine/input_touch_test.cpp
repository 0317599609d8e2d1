/*
 * Follows touches from injected events to the list that Input reports, one frame at a time.
 * Touches come from three sources: InjectTouch with ready ids, FeedDeviceTouch with device ids
 * that are mapped to small ones, and the left mouse button while mouse-as-touch is on. Frame()
 * steps the engine and turns the list into strings, so a single comparison checks ids, phases,
 * positions and order. A touch that ended or was canceled stays listed for one frame and then
 * disappears.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

class InputTouch : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    InputSystem& in() { return rt.Get<InputSystem>(); }
    // The touches as "id:phase@x,y" after one more frame.
    std::vector<std::string> Frame() {
        rt.RunFrames(1);
        std::vector<std::string> out;
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            // Indexed by the numeric value of TouchPhase, so the names must keep the order of that
            // enum.
            static const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
            out.push_back(std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)] + "@" +
                          std::to_string(static_cast<int>(t.position.x)) + "," +
                          std::to_string(static_cast<int>(t.position.y)));
        }
        return out;
    }
    using Frames = std::vector<std::string>;
    Runtime rt;
};

TEST_F(InputTouch, PhasesFollowTheFingerFrameByFrame) {
    in().InjectTouch(0, TouchPhase::Began, {10, 20});
    EXPECT_EQ(Frame(), (Frames{"0:Began@10,20"}));
    EXPECT_EQ(Frame(), (Frames{"0:Stationary@10,20"}));
    in().InjectTouch(0, TouchPhase::Moved, {13, 24});
    // Moves within one frame merge: the last position counts, and the delta spans from the
    // previous frame's 10,20 to 15,30, hence 5,10.
    in().InjectTouch(0, TouchPhase::Moved, {15, 30});
    EXPECT_EQ(Frame(), (Frames{"0:Moved@15,30"}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{5, 10}));
    // A move event that lands where the finger already is moves nothing.
    in().InjectTouch(0, TouchPhase::Moved, {15, 30});
    EXPECT_EQ(Frame(), (Frames{"0:Stationary@15,30"}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));
    in().InjectTouch(0, TouchPhase::Ended, {16, 30});
    EXPECT_EQ(Frame(), (Frames{"0:Ended@16,30"}));
    EXPECT_EQ(Frame(), Frames{});
}

TEST_F(InputTouch, TwoFingersKeepTheOrderTheyBeganIn) {
    in().InjectTouch(3, TouchPhase::Began, {1, 1});
    in().InjectTouch(1, TouchPhase::Began, {2, 2});
    EXPECT_EQ(Frame(), (Frames{"3:Began@1,1", "1:Began@2,2"}));
    // Order follows the beginning of a touch, not its id, so finger 3 stays first. Once its
    // canceled entry is gone, finger 1 moves up to index 0.
    in().InjectTouch(3, TouchPhase::Canceled, {1, 1});
    in().InjectTouch(1, TouchPhase::Moved, {5, 2});
    EXPECT_EQ(Frame(), (Frames{"3:Canceled@1,1", "1:Moved@5,2"}));
    EXPECT_EQ(Frame(), (Frames{"1:Stationary@5,2"}));
}

TEST_F(InputTouch, ATapBetweenTwoFramesBeginsThenEnds) {
    in().InjectTouch(0, TouchPhase::Began, {50, 60});
    in().InjectTouch(0, TouchPhase::Ended, {50, 60});
    // The same id may begin again while its earlier end is still queued. Each phase change takes
    // its own frame, so the new Began shows in the third.
    in().InjectTouch(0, TouchPhase::Began, {70, 80});
    EXPECT_EQ(Frame(), (Frames{"0:Began@50,60"}));
    EXPECT_EQ(Frame(), (Frames{"0:Ended@50,60"}));
    EXPECT_EQ(Frame(), (Frames{"0:Began@70,80"}));
}

TEST_F(InputTouch, StrayMovesAndReleasesOfUnknownFingersAreIgnored) {
    in().InjectTouch(4, TouchPhase::Moved, {1, 1});
    in().InjectTouch(4, TouchPhase::Ended, {1, 1});
    // A finger that never began gets no entry, and its events are used up instead of waiting for a
    // Began.
    EXPECT_EQ(Frame(), Frames{});
    EXPECT_EQ(in().pendingEvents(), 0u);
}

TEST_F(InputTouch, DeviceFingersGetTheSmallestFreeIds) {
    in().FeedDeviceTouch(9000000001LL, TouchPhase::Began, {1, 1});
    in().FeedDeviceTouch(-77, TouchPhase::Began, {2, 2});
    EXPECT_EQ(Frame(), (Frames{"0:Began@1,1", "1:Began@2,2"}));
    in().FeedDeviceTouch(9000000001LL, TouchPhase::Ended, {1, 1});
    in().FeedDeviceTouch(55, TouchPhase::Began, {3, 3});  // id 0 is still listed, ending, this frame
    EXPECT_EQ(Frame(), (Frames{"0:Ended@1,1", "1:Stationary@2,2", "2:Began@3,3"}));
    // Finger 0's ending entry has gone by now, so its id is free again. The new touch takes id 0
    // but is listed last, behind the ones that began earlier.
    in().FeedDeviceTouch(56, TouchPhase::Began, {4, 4});
    in().FeedDeviceTouch(-77, TouchPhase::Moved, {2, 9});
    EXPECT_EQ(Frame(), (Frames{"1:Moved@2,9", "2:Stationary@3,3", "0:Began@4,4"}));
    // Mouse-as-touch is off here, so the answer comes from the device touches; a fresh runtime
    // answers false, as the next test checks.
    EXPECT_TRUE(Input::touchSupported());
}

TEST_F(InputTouch, MouseAsTouchPlaysOneFingerWithIdZero) {
    EXPECT_FALSE(Input::touchSupported());
    in().InjectMouseButton(0, true, {100, 100});
    EXPECT_EQ(Frame(), Frames{});  // off: the mouse is only a mouse

    // The button is let go before the switch, so that the press further down is a new one and
    // begins a touch.
    in().InjectMouseButton(0, false);
    Frame();
    Input::SetMouseAsTouch(true);
    EXPECT_TRUE(Input::touchSupported());
    in().InjectMouseButton(1, true, {200, 300});  // other buttons are no finger
    in().InjectMouseButton(0, true, {200, 300});
    EXPECT_EQ(Frame(), (Frames{"0:Began@200,300"}));
    EXPECT_EQ(Frame(), (Frames{"0:Stationary@200,300"}));
    in().InjectMouseMove({203, 296});
    EXPECT_EQ(Frame(), (Frames{"0:Moved@203,296"}));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{3, -4}));
    in().InjectMouseButton(0, false, {205, 290});
    EXPECT_EQ(Frame(), (Frames{"0:Ended@205,290"}));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));  // still a mouse as well
    in().InjectMouseMove({1, 1});
    EXPECT_EQ(Frame(), Frames{});  // moves without the button make no touch
}

TEST_F(InputTouch, TurningMouseAsTouchOffMidPressCancelsTheTouch) {
    Input::SetMouseAsTouch(true);
    in().InjectMouseButton(0, true, {10, 10});
    Frame();
    // The touch must not stay held once its source is turned off, so it ends as Canceled where it
    // last was. The later release of the button then finds no touch to end.
    Input::SetMouseAsTouch(false);
    EXPECT_EQ(Frame(), (Frames{"0:Canceled@10,10"}));
    in().InjectMouseButton(0, false);
    EXPECT_EQ(Frame(), Frames{});
}

TEST_F(InputTouch, FingerCopiesOfTheMouseMakeNoSecondTouch) {
    // A touch screen reports each finger twice: as a finger and as the mouse.
    Input::SetMouseAsTouch(true);
    in().FeedDeviceTouch(42, TouchPhase::Began, {5, 5});
    // The flag stops the second touch but not the button: the press is still seen as a mouse press
    // below.
    in().InjectMouseButton(0, true, {5, 5}, /*fromFinger=*/true);
    EXPECT_EQ(Frame(), (Frames{"0:Began@5,5"}));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTouch, GetTouchOutOfRangeLogsAndAnswersAnEmptyTouch) {
    test::LogCapture log;
    in().InjectTouch(0, TouchPhase::Began, {1, 1});
    Frame();
    // The indices cover below zero, just past the single touch, and far out. Each bad call logs
    // its own error, which makes 3, and the valid index 0 still works afterwards.
    for (int index : {-1, 1, 5}) {
        Touch t = Input::GetTouch(index);
        EXPECT_EQ(t.fingerId, -1) << index;
    }
    EXPECT_EQ(log.Count(LogType::Error), 3);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

}  // namespace
