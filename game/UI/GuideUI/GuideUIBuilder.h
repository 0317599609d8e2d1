#pragma once
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

class GuideUI_1;

// The tutorial overlay's objects: four full-screen masks, each with its hole on a real control, and the
// Tips panel with the step's text and the button that advances.
namespace GuideUIBuilder {

// What the four steps point at. A missing board object leaves its step's mask without a hole.
struct GuideTargets {
    engine::Transform* starterSlot = nullptr;  // the slot that receives the first trigger
    engine::Vector2 starterSize{1.1f, 1.1f};   // world units around it
    engine::Transform* slotArea = nullptr;     // the middle of the board's slots
    engine::Vector2 slotAreaSize{1, 1};
    engine::RectTransform* dropButton = nullptr;
    engine::RectTransform* bottomBar = nullptr;  // the bar of chests, shop and the other windows
};

// Built inactive under `parent`: the tutorial manager opens it when the tutorial is due.
GuideUI_1* BuildGuideUI_1(engine::Transform* parent, const GuideTargets& targets);

}  // namespace GuideUIBuilder
