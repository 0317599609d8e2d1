#pragma once
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

struct WindowOptions {
    std::string title = "Zorbel";
    int width = 540;
    int height = 960;
    bool resizable = true;
    // A window of another shape shows the picture at width:height, centred between black bars, and
    // its pointer positions are mapped into that picture; off, the picture fills the window.
    bool keepAspect = true;
};

// The largest rectangle of `aspect`'s shape centred in `outer` (both in pixels; the rectangle's origin
// is its offset from `outer`'s corner, the same from either corner). A shape with a zero side answers
// `outer` whole.
RectInt FitAspect(Vector2Int outer, Vector2Int aspect);

// Opens the game window (SDL2, its hardware renderer when there is one, else SDL's software one) and
// makes it the render module's target. From then on the window's events are pumped at the start of
// every frame, and closing the window asks the application to quit. Answers false, with the reason
// logged, when no window can be opened.
bool OpenWindow(const WindowOptions& options = {});

}  // namespace engine
