#pragma once
#include <vector>

#include "engine/Engine.h"

class AwardTrigger;
class EffectTriggerDustbin;

// The board's objects of the main scene: the two levels (pegs, side walls, slots), the extra border walls (off until a wall effect raises them), the spawn point
// and the dustbin. The levels are built switched off: the level manager shows the saved one.
struct MainSceneBoard {
    engine::GameObject* root = nullptr;
    std::vector<engine::GameObject*> levels;
    engine::Transform* wallRoot = nullptr;
    engine::Transform* spawn = nullptr;
    EffectTriggerDustbin* dustbin = nullptr;

    // Peg rows, slot bands and zones of each level.
    static MainSceneBoard Build();
    // The award zones along the bottom, under their manager's object (they belong to it).
    static std::vector<AwardTrigger*> BuildAwardZones(engine::Transform* parent);
    // The height below which a coin has left the view.
    static constexpr float kBottom = -4.8f;
};
