#pragma once
// The bridge from SDL's event queue to the input module; the window backend calls it for every event.
#include <SDL.h>

#include "engine/input/Input.h"

namespace engine {

// Queues one SDL event as input for the next frame. SDL's window coordinates (origin top-left, y down)
// become screen pixels with origin bottom-left and y up, flipped with the window's height; finger
// positions, which SDL gives as fractions of the window, are scaled by its size.
void FeedSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight);
// The same, reading the size of the event's window from SDL.
void FeedSdlEvent(const SDL_Event& event, int windowHeight);

// Routes Input::StartTextInput / StopTextInput to SDL's text entry (and its on-screen keyboard).
void InstallSdlTextInput();

// KeyCode::None for keys the engine does not name.
KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace engine
