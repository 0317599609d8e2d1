/*
 * Injects mouse, key, wheel and text events straight into the InputSystem, steps frames, and
 * checks what the static Input queries answer. Injected events wait in a queue until the next
 * frame starts. Moves and wheel notches of one frame add up, but a second change of the same
 * button or key waits for a further frame, so that both edges can be seen. Down and up edges, axes
 * and typed text are gone again one frame later.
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

class InputState : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    InputSystem& in() { return rt.Get<InputSystem>(); }
    Runtime rt;
};

struct ButtonFrame {
    bool held, down, up;
};

// Runs a frame before each sample, so element 0 is the first frame after the events the caller
// injected. Inject before calling, not after.
std::vector<ButtonFrame> RecordButton(Runtime& rt, int button, int frames) {
    std::vector<ButtonFrame> out;
    for (int i = 0; i < frames; ++i) {
        rt.RunFrames(1);
        out.push_back({Input::GetMouseButton(button), Input::GetMouseButtonDown(button), Input::GetMouseButtonUp(button)});
    }
    return out;
}

void ExpectFrames(const std::vector<ButtonFrame>& got, const std::vector<ButtonFrame>& want) {
    // A fatal check leaves this helper at once, which keeps the loop from indexing past the end of
    // the shorter list.
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].held, want[i].held) << "frame " << i;
        EXPECT_EQ(got[i].down, want[i].down) << "frame " << i;
        EXPECT_EQ(got[i].up, want[i].up) << "frame " << i;
    }
}

TEST_F(InputState, ButtonEdgesLastExactlyOneFrame) {
    in().InjectMouseButton(0, true, {100, 200});
    auto pressed = RecordButton(rt, 0, 2);
    // No position is given here, and the mouse stays at the 100, 200 of the press, as checked
    // below.
    in().InjectMouseButton(0, false);
    auto released = RecordButton(rt, 0, 2);
    ExpectFrames(pressed, {{true, true, false}, {true, false, false}});
    ExpectFrames(released, {{false, false, true}, {false, false, false}});
    EXPECT_EQ(Input::mousePosition(), (Vector3{100, 200, 0}));
    EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputState, PressAndReleaseBetweenTwoFramesAreSeenInTurn) {
    // A quick click that lands between two frames must still show both edges, one per frame.
    in().InjectMouseButton(1, true);
    in().InjectMouseButton(1, false);
    in().InjectMouseButton(1, true);
    in().InjectMouseButton(1, false);
    // Four changes of one button take four frames, one each; the fifth frame shows that nothing is
    // left over.
    ExpectFrames(RecordButton(rt, 1, 5), {{true, true, false},
                                          {false, false, true},
                                          {true, true, false},
                                          {false, false, true},
                                          {false, false, false}});
}

TEST_F(InputState, ButtonsOutsideZeroToTwoReadFalseAndAreIgnored) {
    in().InjectMouseButton(3, true);
    in().InjectMouseButton(-1, true);
    rt.RunFrames(1);
    EXPECT_EQ(in().pendingEvents(), 0u);
    for (int b : {-1, 3, 7}) {
        EXPECT_FALSE(Input::GetMouseButton(b));
        EXPECT_FALSE(Input::GetMouseButtonDown(b));
    }
}

TEST_F(InputState, KeysHoldAndEdges) {
    in().InjectKey(KeyCode::LeftControl, true);
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftControl));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    // Auto-repeat of a held key is no new press; Escape tapped between frames shows down, then up.
    in().InjectKey(KeyCode::LeftControl, true, true);
    in().InjectKey(KeyCode::Escape, true);
    in().InjectKey(KeyCode::Escape, false);
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftControl));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    // The release was injected before this frame too, but it is held back because the same key
    // already went down in it.
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

    in().InjectKey(KeyCode::LeftControl, false);
    rt.RunFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftControl));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftControl));
    rt.RunFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftControl));
}

TEST_F(InputState, StateChangesOnlyAtTheStartOfAFrame) {
    // What a behaviour reads in Update must not change under it when events arrive mid-frame.
    struct Reader : Behaviour {
        ZORBEL_COMPONENT(Reader)
    public:
        InputSystem* sys = nullptr;
        std::vector<bool> seen;
        void Update() override {
            seen.push_back(Input::GetMouseButtonDown(0));
            // The size is 1 only at this point of the first Update. Frame one records false,
            // injects, and still records false; frame two starts at size 3, injects nothing and
            // records true twice.
            if (seen.size() == 1) sys->InjectMouseButton(0, true);
            seen.push_back(Input::GetMouseButtonDown(0));
        }
    };
    auto* r = GameObject::Create("reader")->AddComponent<Reader>();
    r->sys = &in();
    rt.RunFrames(2);
    EXPECT_EQ(r->seen, (std::vector<bool>{false, false, true, true}));
}

TEST_F(InputState, MouseAxesAndWheelCoverOneFrame) {
    test::LogCapture log;
    // The first move gets a frame of its own, to give the next deltas a known starting point.
    in().InjectMouseMove({100, 100});
    rt.RunFrames(1);
    in().InjectMouseMove({110, 90});
    in().InjectMouseMove({130, 80});
    in().InjectWheel(1);
    in().InjectWheel(2);
    rt.RunFrames(1);
    // An axis is the whole frame's travel times 0.1: X goes from 100 to 130, so 3; Y from 100 to
    // 80, so -2; the wheel adds 1 + 2 notches for 0.3.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    rt.RunFrames(1);
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    EXPECT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.f);

    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    // The second query of the same unknown axis answers 0 again but logs nothing more.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_EQ(log.Count(LogType::Error), 1);
    EXPECT_TRUE(log.Contains(LogType::Error, "Input axis 'Horizontal' is not set up"));
}

TEST_F(InputState, TextTypedThisFrame) {
    std::vector<bool> handler;
    in().SetTextInputHandler([&](bool on) { handler.push_back(on); });

    // Without text input, Backspace and Return are only keys.
    in().InjectText("ab");
    in().InjectKey(KeyCode::Backspace, true);
    rt.RunFrames(1);
    EXPECT_EQ(Input::inputString(), "ab");

    Input::StartTextInput();
    EXPECT_TRUE(Input::textInputActive());
    // Backspace is still down from the first half, so this repeat makes no new key press, yet with
    // text input active it adds a \b. The Return below adds a \n, and both keep their place around
    // the typed text in the order of injection.
    in().InjectKey(KeyCode::Backspace, true, true);  // held: repeats delete again
    in().InjectText("\xE4\xBD\xA0");                 // one CJK character, as UTF-8
    in().InjectKey(KeyCode::Return, true);
    rt.RunFrames(1);
    EXPECT_EQ(Input::inputString(), "\b\xE4\xBD\xA0\n");
    rt.RunFrames(1);
    EXPECT_EQ(Input::inputString(), "");

    Input::StopTextInput();
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_EQ(handler, (std::vector<bool>{true, false}));
}

}  // namespace
