#pragma once
#include <string>

namespace engine {

struct WindowOptions {
    std::string title = "Zorbel";
    int width = 540;
    int height = 960;
    bool resizable = true;
};

// Opens the game window (SDL2, its hardware renderer when there is one, else SDL's software one) and
// makes it the render module's target. From then on the window's events are pumped at the start of
// every frame, and closing the window asks the application to quit. Answers false, with the reason
// logged, when no window can be opened.
bool OpenWindow(const WindowOptions& options = {});

}  // namespace engine
