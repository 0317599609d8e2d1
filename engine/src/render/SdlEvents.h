#pragma once
// Raw SDL events of the game window, for engine modules that read the window (input).
#include <SDL.h>

#include <functional>

#include "engine/math/Vector.h"

namespace engine {

// Listeners hear every event pumped from the window, in the order they were added, on the main thread.
int AddSdlEventListener(std::function<void(const SDL_Event&)> listener);
void RemoveSdlEventListener(int id);
// Polls every pending event: a quit event asks the application to quit; then the listeners hear it.
void PumpSdlEvents();
// The game window's size in its own coordinates (SDL's, y down), or (0, 0) without a window.
Vector2Int SdlWindowSize();

}  // namespace engine
