/*
 * Answers game code's input queries by fetching the current runtime's InputSystem on every call
 * and reading the state it built for this frame. With no current runtime, queries give neutral
 * values (false, zero, empty) and the setters do nothing, so callers need no check of their own.
 * The only thing remembered here is which unknown axis names have been reported.
 */
#include "engine/input/Input.h"

#include <set>

#include "engine/input/InputSystem.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {
// Callers must test for null. The pointer is fetched anew each time, so none is kept past the
// runtime that owns it.
InputSystem* Sys() { return Runtime::HasCurrent() ? &Runtime::Current().Get<InputSystem>() : nullptr; }
// inputString() returns a reference, so the case without a runtime needs a string that outlives
// the call.
const std::string kNoText;
// Unity-style sensitivity, so game code tuned for those axes reads familiar magnitudes.
constexpr float kAxisScale = 0.1f;
}  // namespace

int Input::touchCount() {
    auto* s = Sys();
    return s ? static_cast<int>(s->touches().size()) : 0;
}

// Valid indices run from 0 to touchCount() - 1. Any other index, and every index when there is no
// runtime, logs an error and yields a default Touch.
Touch Input::GetTouch(int index) {
    auto* s = Sys();
    if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) {
        Debug::LogError("Input.GetTouch: index " + std::to_string(index) + " out of range (touchCount " +
                        std::to_string(touchCount()) + ")");
        return Touch{};
    }
    return s->touches()[static_cast<std::size_t>(index)];
}

bool Input::touchSupported() {
    auto* s = Sys();
    return s && s->touchSupported();
}

bool Input::mouseAsTouch() {
    auto* s = Sys();
    return s && s->mouseAsTouch();
}

void Input::SetMouseAsTouch(bool on) {
    if (auto* s = Sys()) s->SetMouseAsTouch(on);
}

bool Input::GetMouseButton(int button) {
    auto* s = Sys();
    return s && s->mouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    auto* s = Sys();
    return s && s->mouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    auto* s = Sys();
    return s && s->mouseButtonUp(button);
}

Vector3 Input::mousePosition() {
    auto* s = Sys();
    return s ? Vector3(s->mousePosition()) : Vector3{};
}

bool Input::GetKey(KeyCode key) {
    auto* s = Sys();
    return s && s->key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    auto* s = Sys();
    return s && s->keyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    auto* s = Sys();
    return s && s->keyUp(key);
}

float Input::GetAxis(std::string_view axisName) {
    auto* s = Sys();
    // A horizontal mouse delta of 30 reads as 3.0.
    if (axisName == "Mouse X") return s ? s->mouseDelta().x * kAxisScale : 0.f;
    if (axisName == "Mouse Y") return s ? s->mouseDelta().y * kAxisScale : 0.f;
    if (axisName == "Mouse ScrollWheel") return s ? s->wheel() * kAxisScale : 0.f;
    // Once per name: a typo in a per-frame read must not flood the log.
    static std::set<std::string, std::less<>> reported;
    // insert().second is true only when the name is new, and the set lasts as long as the process,
    // so a later runtime does not report the name again.
    if (reported.insert(std::string(axisName)).second)
        Debug::LogError("Input axis '" + std::string(axisName) + "' is not set up");
    return 0.f;
}

const std::string& Input::inputString() {
    auto* s = Sys();
    return s ? s->inputString() : kNoText;
}

void Input::StartTextInput() {
    if (auto* s = Sys()) s->StartTextInput();
}
void Input::StopTextInput() {
    if (auto* s = Sys()) s->StopTextInput();
}
bool Input::textInputActive() {
    auto* s = Sys();
    return s && s->textInputActive();
}

}  // namespace engine
