#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

class GameObject;

// Fades and gates a UI subtree. Nested groups multiply their alpha and combine their flags, up to
// and including a group that ignores its parents. Alpha alone never stops pointer input.
class CanvasGroup : public Behaviour {
    ZORBEL_COMPONENT(CanvasGroup)
public:
    CanvasGroup() = default;
    CanvasGroup(const CanvasGroup& o)
        : Behaviour(o),
          alpha(o.alpha),
          interactable(o.interactable),
          blocksRaycasts(o.blocksRaycasts),
          ignoreParentGroups(o.ignoreParentGroups) {}

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What the groups on this object and above it make of it.
    static State Resolve(const GameObject* go);
};

}  // namespace engine
