#pragma once
// The bridge from SDL's event queue to the input module; the window backend calls it for every event.
#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/math/Rect.h"

namespace engine {

// Queues one SDL event as input for the next frame. SDL's window coordinates (origin top-left, y down)
// become screen pixels with origin bottom-left and y up, flipped with the window's height; finger
// positions, which SDL gives as fractions of the window, are scaled by its size.
void FeedSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight);
// The same for a picture that covers only `picture` of the window (pixels from its top-left corner,
// the rest being bars): positions are counted from the picture's bottom-left corner, and those over
// a bar fall outside it.
void FeedSdlEvent(const SDL_Event& event, const RectInt& picture, Vector2Int window);
// The same, reading the size of the event's window from SDL.
void FeedSdlEvent(const SDL_Event& event, int windowHeight);

// Routes Input::StartTextInput / StopTextInput to SDL's text entry (and its on-screen keyboard).
void InstallSdlTextInput();

// KeyCode::None for keys the engine does not name.
KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace engine
