#pragma once
#include <string_view>

#include "engine/physics/ContinuousCollision.h"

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

    // The coin the level layouts are drawn for.
    static constexpr float kCoinRadius = 0.25f;
    // Box2D's swept collision only in the steps that need it. A free fall alone never outruns the
    // thinnest peg or wall in one step, but runes that double a coin's gravity, push it or send it back
    // up through a door can, and a coin through a wall is lost; in a crowd the sweep is most of a step.
    static constexpr engine::ContinuousCollision kContinuousCollision = engine::ContinuousCollision::WhereNeeded;

    // The result window's close control: the button a player presses between two plays.
    static engine::Button* ResultButton();
};
