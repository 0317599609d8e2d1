#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/input/Input.h"

namespace engine {

// The input module. Device feeds and tests queue raw events at any time between frames; the queue is
// applied at the start of the next frame, so every phase sees one consistent state per frame.
class InputSystem final : public System {
public:
    static constexpr int kMouseButtons = 3;

    int order() const override { return -1000; }
    void BeginFrame() override;

    // --- the state of this frame ---
    const std::vector<Touch>& touches() const { return touches_; }
    bool touchSupported() const { return touchSupported_ || mouseAsTouch_; }
    bool mouseButton(int b) const { return Valid(b) && held_[b]; }
    bool mouseButtonDown(int b) const { return Valid(b) && down_[b]; }
    bool mouseButtonUp(int b) const { return Valid(b) && up_[b]; }
    Vector2 mousePosition() const { return mouse_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    float wheel() const { return wheel_; }
    bool key(KeyCode k) const { return keysHeld_.count(k) > 0; }
    bool keyDown(KeyCode k) const { return keysDown_.count(k) > 0; }
    bool keyUp(KeyCode k) const { return keysUp_.count(k) > 0; }
    const std::string& inputString() const { return text_; }

    // --- raw events, applied at the next frame's start, in order ---
    void InjectMouseMove(Vector2 position);
    void InjectMouseButton(int button, bool down);
    // Moves the pointer, then presses or releases. `fromFinger`: the device's mouse copy of a finger,
    // which works the buttons but makes no touch of its own (the finger already has one).
    void InjectMouseButton(int button, bool down, Vector2 position, bool fromFinger = false);
    void InjectWheel(float notches);
    // `repeat`: the keyboard's auto-repeat of a held key (no Down edge; still types '\b' and '\n').
    void InjectKey(KeyCode key, bool down, bool repeat = false);
    void InjectText(std::string utf8);
    // A touch under a chosen id (tests). Phases: Began, Moved, Ended, Canceled.
    void InjectTouch(int fingerId, TouchPhase phase, Vector2 position);
    // A touch from a device whose finger ids are arbitrary: mapped onto the smallest free id.
    void FeedDeviceTouch(std::int64_t deviceFinger, TouchPhase phase, Vector2 position);
    void SetTouchSupported(bool on) { touchSupported_ = on; }
    std::size_t pendingEvents() const { return queue_.size(); }

    // --- options ---
    bool mouseAsTouch() const { return mouseAsTouch_; }
    void SetMouseAsTouch(bool on);

    // Text input: the platform layer installs the handler that shows or hides its text entry.
    void SetTextInputHandler(std::function<void(bool on)> handler) { textHandler_ = std::move(handler); }
    void StartTextInput();
    void StopTextInput();
    bool textInputActive() const { return textActive_; }

private:
    enum class Kind { MouseMove, MouseButton, Wheel, Key, Text, Touch };
    struct Event {
        Kind kind = Kind::MouseMove;
        int button = 0;
        bool down = false;
        bool repeat = false;
        bool fromFinger = false;
        KeyCode key = KeyCode::None;
        Vector2 position;
        float amount = 0;
        std::string text;
        TouchPhase phase = TouchPhase::Began;
        bool deviceFinger = false;  // `finger` is a device id to map, not a final id
        std::int64_t finger = 0;
    };
    static Event Make(Kind k) {
        Event e;
        e.kind = k;
        return e;
    }
    static bool Valid(int b) { return b >= 0 && b < kMouseButtons; }
    // Applies one event; false when it must wait for the next frame (it would undo an edge of this one).
    bool Apply(const Event& e);
    bool ApplyTouch(const Event& e);
    Touch* FindTouch(int id);
    int FreeId(int preferred) const;

    std::deque<Event> queue_;
    std::vector<Touch> touches_;
    std::vector<Vector2> touchStart_;  // each touch's position at this frame's start
    std::map<std::int64_t, int> deviceIds_;
    std::array<bool, kMouseButtons> held_{}, down_{}, up_{};
    Vector2 mouse_, mouseAtStart_, mouseDelta_;
    float wheel_ = 0;
    std::set<KeyCode> keysHeld_, keysDown_, keysUp_;
    std::string text_;
    bool touchSupported_ = false;
    bool mouseAsTouch_ = false;
    bool textActive_ = false;
    std::function<void(bool)> textHandler_;
};

}  // namespace engine
