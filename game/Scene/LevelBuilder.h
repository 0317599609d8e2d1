#pragma once
#include <vector>

#include "Scene/LevelLayout.h"
#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

class AwardTrigger;
class AwardTriggerManager;
class LevelParts;
class EffectTriggerDustbin;

// Makes the objects of a level from its layout, drawn in the game's own shapes and colours.
class LevelBuilder {
  public:
    // The level object: its pegs, side walls and slots (with their save keys). Made switched off;
    // the level manager shows it.
    static engine::GameObject* BuildLevel(const LevelLayout& layout);
    // The award zones as children of the manager's object, and their labels on `labels` (a world-space
    // canvas), both appended to the manager's lists in the layout's order.
    static void BuildAwardZones(const LevelLayout& layout, AwardTriggerManager& manager,
                                engine::Canvas& labels);
    // The level's own parts on `level`: its award zones under the manager's object (switched on, their
    // labels on `labels`) and its extra walls under a new "ExtraWalls" child of the level.
    static LevelParts* BuildLevelParts(const LevelLayout& layout, engine::GameObject& level,
                                       AwardTriggerManager& manager, engine::Canvas& labels);
    // The extra border walls under `wallRoot`, switched off.
    static std::vector<engine::GameObject*> BuildExtraWalls(const LevelLayout& layout,
                                                            engine::Transform& wallRoot);
    static engine::Camera* BuildCamera(const LevelLayout& layout);
    static engine::Transform* BuildSpawn(const LevelLayout& layout);
    static EffectTriggerDustbin* BuildDustbin(const LevelLayout& layout);
    // A world-space canvas for the zones' labels, with the canvas group that shows and hides them.
    static engine::Canvas* BuildLabelCanvas();

    // Labels are laid out in canvas units of 1/100 world unit.
    static constexpr float kLabelUnitsPerWorld = 100;

  private:
    static void BuildZones(const LevelLayout& layout, AwardTriggerManager& manager, engine::Canvas& labels,
                           std::vector<engine::Ref<AwardTrigger>>& zones,
                           std::vector<engine::Ref<engine::Text>>& texts);
};
