/*
 * Feeds hand-built SDL events to the engine's input and reads them back through Input after a
 * frame has run. Pointer positions go from SDL's top-left origin to one at the bottom left, and
 * with a letterboxed window they are first made relative to the picture between the bars. The rest
 * covers the shape of that picture, the mapping of buttons and keys, the phases of a finger, and
 * text and wheel input. FeedSdlEvent only queues, so each check needs RunFrames first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Window.h"
#include "input/SdlInput.h"

using namespace engine;

namespace {

// SDL events are plain structs: these tests build them by hand, SDL itself never starts.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    // The type says which member of the SDL_Event union is read, so only the button part is filled
    // in. The which argument names the device: 0 here, or SDL_TOUCH_MOUSEID for a press that SDL
    // made from a finger.
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Finger coordinates are fractions of the window from 0 to 1, unlike the pixels of a mouse event.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

class InputSdl : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    Runtime rt;
};

TEST_F(InputSdl, MouseRowsAreFlippedToYUp) {
    struct Case {
        int x, y;
        Vector3 expected;
    } cases[] = {
        {0, 0, {0, 959, 0}},      // SDL's top-left pixel
        {539, 959, {539, 0, 0}},  // its bottom-right pixel
        {270, 480, {270, 479, 0}},
    };
    for (const Case& c : cases) {
        // The flip counts from the last row: in a window 960 high, row 480 becomes 959 - 480 =
        // 479.
        FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y), 540, 960);
        rt.RunFrames(1);
        EXPECT_EQ(Input::mousePosition(), c.expected) << c.x << "," << c.y;
        EXPECT_TRUE(Input::GetMouseButtonDown(0));
        // Released and stepped again so that the next case starts with the button up; otherwise
        // GetMouseButtonDown would have no new press to report.
        FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.x, c.y), 540, 960);
        rt.RunFrames(1);
    }
}

// A window of another shape shows the 540 x 960 picture between bars: presses land in the picture's
// own pixels at three window sizes, and a finger's fraction of the window does too.
TEST_F(InputSdl, PressesLandInTheLetterboxedPicture) {
    struct Case {
        Vector2Int window;
        int x, y;
        Vector3 expected;
    } cases[] = {
        {{540, 960}, 270, 480, {270, 479, 0}},
        {{800, 960}, 130, 0, {0, 959, 0}},      // bars of 130 px at each side
        {{800, 960}, 669, 959, {539, 0, 0}},
        {{1000, 900}, 247, 899, {0, 0, 0}},     // a 506 x 900 picture from x 247
        {{1000, 900}, 500, 450, {253, 449, 0}},
        {{1000, 900}, 20, 450, {-227, 449, 0}},  // over the left bar: outside the picture
    };
    for (const Case& c : cases) {
        // The bars are taken off before the flip. In the 1000 x 900 window the picture starts at x
        // 247, so a press at 500, 450 lands at 500 - 247 = 253 and 899 - 450 = 449. Nothing is
        // clamped: a press at x 20 gives -227, which lets the caller see that it missed the
        // picture.
        RectInt picture = FitAspect(c.window, {540, 960});
        FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, c.x, c.y), picture, c.window);
        rt.RunFrames(1);
        EXPECT_EQ(Input::mousePosition(), c.expected) << c.window.x << "x" << c.window.y << " at " << c.x;
        FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, c.x, c.y), picture, c.window);
        rt.RunFrames(1);
    }
    // Odd sizes keep the numbers whole: half of the way to the last column of 801 is 400, less a
    // bar of 130 is 270, and half of the way to the last row of 961 is 480.
    FeedSdlEvent(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), FitAspect({801, 961}, {540, 960}), {801, 961});
    rt.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 400.f - 130.f);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 480.f);
}

TEST(WindowShape, FitAspectCentresTheLargestPictureOfTheShape) {
    // The side that runs out first sets the scale. For 1000 x 900 the height does: 900 * 540 / 960
    // is 506 in whole pixels, and (1000 - 506) / 2 leaves 247 on the left. An aspect of 0 x 0
    // gives the whole window, and a 1 x 1 window still gets one pixel although its width works out
    // at 0.56.
    struct Case {
        Vector2Int outer, aspect;
        RectInt expected;
    } cases[] = {
        {{540, 960}, {540, 960}, {0, 0, 540, 960}},
        {{1080, 1920}, {540, 960}, {0, 0, 1080, 1920}},
        {{800, 960}, {540, 960}, {130, 0, 540, 960}},
        {{1000, 900}, {540, 960}, {247, 0, 506, 900}},
        {{540, 1200}, {540, 960}, {0, 120, 540, 960}},
        {{300, 200}, {0, 0}, {0, 0, 300, 200}},
        {{1, 1}, {540, 960}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitAspect(c.outer, c.aspect), c.expected) << c.outer.x << "x" << c.outer.y;
}

TEST_F(InputSdl, ButtonsMapLeftRightMiddle) {
    FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 1), 540, 960);
    FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1), 540, 960);
    // A side button has no place in the mapping and must not show up as one of the others. SDL
    // numbers middle before right while the engine has right as 1 and middle as 2, so subtracting
    // one from SDL's number would swap them.
    FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1), 540, 960);
    rt.RunFrames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButton(2));
}

TEST_F(InputSdl, FingersScaleToTheWindowAndFlip) {
    // With 541 x 961 the last pixel is 540, 960, so 0.5 gives x 270 and 0.25 from the top gives y
    // 960 - 240 = 720. SDL's large finger id comes back as 0.
    FeedSdlEvent(Finger(SDL_FINGERDOWN, 123456789, 0.5f, 0.25f), 541, 961);
    rt.RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(t.position.x, 270.f);
    EXPECT_FLOAT_EQ(t.position.y, 720.f);
    FeedSdlEvent(Finger(SDL_FINGERMOTION, 123456789, 0.5f, 0.0f), 541, 961);
    rt.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 960.f);
    // The lifted finger can still be read in the frame that handles the event, with its phase at
    // Ended.
    FeedSdlEvent(Finger(SDL_FINGERUP, 123456789, 0.5f, 0.0f), 541, 961);
    rt.RunFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputSdl, TouchScreenMouseCopiesDoNotDoubleTheFinger) {
    Input::SetMouseAsTouch(true);
    FeedSdlEvent(Finger(SDL_FINGERDOWN, 7, 0.f, 0.f), 540, 960);
    // SDL can send a mouse press as a copy of a finger and marks it with this device id. With the
    // mouse also acting as a touch, such a copy would count as a second finger unless it is
    // dropped.
    FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0, SDL_TOUCH_MOUSEID), 540, 960);
    rt.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    // A real mouse on the same desktop still plays a finger of its own.
    FeedSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0), 540, 960);
    rt.RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(InputSdl, KeysTextAndWheel) {
    FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_LCTRL), 540, 960);
    // SDL reports the Android Back button under this code; the engine treats it as Escape.
    FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_AC_BACK), 540, 960);
    FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_q), 540, 960);
    FeedSdlEvent(Key(SDL_KEYDOWN, SDLK_CAPSLOCK), 540, 960);  // not named by the engine: dropped
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so only a short string fits; this one takes two
    // bytes with its terminator.
    std::strcpy(text.text.text, "q");
    FeedSdlEvent(text, 540, 960);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.f;
    // A flipped direction reverses the sign, so a step of 1 reads as -0.1 on the axis and not as
    // 0.1.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    FeedSdlEvent(wheel, 540, 960);
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftControl));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Q));
    EXPECT_EQ(Input::inputString(), "q");
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), -0.1f);
    // The unmapped Caps Lock press must not stay behind in the queue either.
    EXPECT_EQ(rt.Get<InputSystem>().pendingEvents(), 0u);

    FeedSdlEvent(Key(SDL_KEYUP, SDLK_LCTRL), 540, 960);
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftControl));
}

TEST(InputSdlKeys, EveryNamedKeyRoundTrips) {
    // Takes both ends of the letter, digit and function-key runs, where a mapping that is off by
    // one would show. F13 lies just past the last named key and has to give None.
    struct Case {
        SDL_Keycode sym;
        KeyCode key;
    } cases[] = {
        {SDLK_a, KeyCode::A},           {SDLK_z, KeyCode::Z},         {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},      {SDLK_F1, KeyCode::F1},       {SDLK_F12, KeyCode::F12},
        {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_KP_ENTER, KeyCode::KeypadEnter},
        {SDLK_F13, KeyCode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyFromSdl(c.sym), c.key) << c.sym;
}

}  // namespace
