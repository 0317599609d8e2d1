#pragma once
#include <string_view>

namespace engine {
class Button;
}

// The game's main scene: camera, board, managers, the main interface, the windows and the event
// system, built inside one load so that every wake-up runs at its end, in the order below.
class MainScene {
  public:
    static constexpr std::string_view kName = "Main";

    // Registers the scene with the engine's scene manager under kName.
    static void Register();
    // Builds the scene into the current world (already inside a load when the scene manager calls it).
    static void Build();

    // The result window's close control: the button a player presses between two plays.
    static engine::Button* ResultButton();
};
