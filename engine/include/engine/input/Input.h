#pragma once
#include <string>
#include <string_view>

#include "engine/math/Vector.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are screen pixels, origin bottom-left, y up.
struct Touch {
    int fingerId = -1;
    Vector2 position;
    Vector2 deltaPosition;  // since the previous frame; zero in the frame it began
    TouchPhase phase = TouchPhase::Canceled;
};

// Keys by meaning, independent of the keyboard layout.
enum class KeyCode {
    None,
    Backspace, Tab, Return, KeypadEnter, Escape, Space, Delete, Insert,
    LeftArrow, RightArrow, UpArrow, DownArrow, Home, End, PageUp, PageDown,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// The pointer, keyboard and text as game code reads them. States change once per frame, at its
// start: a Down/Up flag and a Began/Ended phase hold for exactly one frame.
class Input {
public:
    static int touchCount();
    // Touches in the order they began. An index out of range logs an error and gives an empty touch.
    static Touch GetTouch(int index);
    static bool touchSupported();
    // Phone behaviour on a desktop: the left mouse button acts as a single touch (id 0).
    static bool mouseAsTouch();
    static void SetMouseAsTouch(bool on);

    // Buttons 0 (left), 1 (right), 2 (middle).
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // "Mouse X" and "Mouse Y": pointer movement this frame in pixels times 0.1;
    // "Mouse ScrollWheel": wheel notches this frame times 0.1, positive away from the user.
    static float GetAxis(std::string_view axisName);

    // Text typed this frame (UTF-8). While text input is on, Backspace adds '\b' and Return '\n'.
    static const std::string& inputString();
    static void StartTextInput();
    static void StopTextInput();
    static bool textInputActive();
};

}  // namespace engine
