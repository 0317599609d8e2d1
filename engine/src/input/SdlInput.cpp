/*
 * Turns SDL events into calls on the current Runtime's InputSystem. Positions are moved to the
 * picture's bottom-left origin, and keys and mouse buttons are mapped to the engine's own
 * numbering; what has no counterpart is dropped. The two shorter FeedSdlEvent overloads fill in a
 * picture that covers the whole window and end in the one that does the work.
 */
#include "input/SdlInput.h"

#include "app/SdlLibraries.h"
#include "engine/app/Runtime.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

// Null while no Runtime is current; callers must check, and events that arrive then are dropped.
InputSystem* Sys() { return Runtime::HasCurrent() ? &Runtime::Current().Get<InputSystem>() : nullptr; }

// SDL pixel rows run 0 (top) to height-1 (bottom); ours run 0 (bottom) to height-1 (top), counted
// from the picture's own corner.
Vector2 ToPicture(float x, float y, const RectInt& picture) {
    // For a picture at (100, 20) with height 900, the window point (150, 20) becomes (50, 899) and
    // (150, 919) becomes (50, 0). Nothing is clamped: x = 40, over the left bar, gives -60.
    return {x - static_cast<float>(picture.x), static_cast<float>(picture.height - 1) - (y - static_cast<float>(picture.y))};
}
Vector2 FlipPixel(int x, int y, const RectInt& picture) {
    return ToPicture(static_cast<float>(x), static_cast<float>(y), picture);
}

// The fractions are of the window, so they are scaled by the window and not by the picture. The -1
// makes fraction 1 land on the last pixel: 539 in a window 540 wide.
Vector2 FingerPixel(float fx, float fy, Vector2Int window, const RectInt& picture) {
    return ToPicture(fx * static_cast<float>(window.x - 1), fy * static_cast<float>(window.y - 1), picture);
}

// SDL numbers the middle button before the right one, the engine the other way round, so the value
// can't simply be shifted. Other buttons give -1, which the caller drops.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Leaves both sizes at zero when SDL knows no such window, which the caller takes as a sign to
// guess.
void WindowSize(Uint32 windowId, int& width, int& height) {
    width = height = 0;
    if (SDL_Window* w = Sdl().GetWindowFromID(windowId)) Sdl().GetWindowSize(w, &width, &height);
}

}  // namespace

// Letters, digits and F1 to F12 are mapped by their distance from the first of their run: SDLK_c
// is 2 past SDLK_a and gives KeyCode::A + 2. This holds only while KeyCode lists each of these
// runs in the same order and without gaps, so don't insert values inside them.
KeyCode KeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back button
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

void FeedSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight) {
    FeedSdlEvent(event, RectInt{0, 0, windowWidth, windowHeight}, Vector2Int{windowWidth, windowHeight});
}

void FeedSdlEvent(const SDL_Event& event, const RectInt& picture, Vector2Int window) {
    InputSystem* in = Sys();
    if (!in) return;
    switch (event.type) {
        case SDL_MOUSEMOTION:
            in->InjectMouseMove(FlipPixel(event.motion.x, event.motion.y, picture));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = MouseButtonIndex(event.button.button);
            if (b < 0) break;
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            Vector2 p = FlipPixel(event.button.x, event.button.y, picture);
            // The last argument marks mouse events that SDL makes up from touches, so the input
            // system can tell them from a real mouse; the finger itself arrives through the finger
            // events below.
            in->InjectMouseButton(b, down, p, event.button.which == SDL_TOUCH_MOUSEID);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // The precise value keeps the fractions of a step that smooth wheels and touchpads
            // report.
            float y = event.wheel.preciseY;
            // SDL reports opposite signs in flipped mode; negating them gives one meaning for both
            // modes.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            in->InjectWheel(y);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyCode k = KeyFromSdl(event.key.keysym.sym);
            // Held keys arrive as repeated key-downs, so the repeat flag is passed on to tell them
            // from a fresh press.
            if (k != KeyCode::None) in->InjectKey(k, event.type == SDL_KEYDOWN, event.key.repeat != 0);
            break;
        }
        case SDL_TEXTINPUT:
            in->InjectText(event.text.text);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = event.type == SDL_FINGERDOWN   ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            in->FeedDeviceTouch(static_cast<std::int64_t>(event.tfinger.fingerId), phase,
                                FingerPixel(event.tfinger.x, event.tfinger.y, window, picture));
            break;
        }
        default:
            break;
    }
}

void FeedSdlEvent(const SDL_Event& event, int windowHeight) {
    int width = 0, height = 0;
    // Only finger positions need the width, as they come as fractions. The conversion of mouse
    // positions uses just the picture's corner and height, so for them the guess below makes no
    // difference. The height read here is not used; the caller's is.
    if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP)
        WindowSize(event.tfinger.windowID, width, height);
    // Without a window to ask, assume the default portrait shape (540 x 960).
    if (width <= 0) width = windowHeight * 9 / 16;
    FeedSdlEvent(event, width, windowHeight);
}

// Does nothing without a current Runtime, so it has to be called once there is one.
void InstallSdlTextInput() {
    if (InputSystem* in = Sys())
        in->SetTextInputHandler([](bool on) {
            if (on) Sdl().StartTextInput();
            else Sdl().StopTextInput();
        });
}

}  // namespace engine
