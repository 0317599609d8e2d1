#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Watched.h"

namespace engine {

class GameObject;

// Fades and gates a UI subtree. Nested groups multiply their alpha and combine their flags, up to
// and including a group that ignores its parents. Alpha alone never stops pointer input.
class CanvasGroup : public Behaviour {
    ZORBEL_COMPONENT(CanvasGroup)
public:
    // Controls remember the groups above them: making or freeing one tells them to look again.
    CanvasGroup();
    CanvasGroup(const CanvasGroup& o);
    ~CanvasGroup() override;

    float alpha = 1;
    Watched<bool> interactable = true;  // watched: the controls below take their look from it
    bool blocksRaycasts = true;
    Watched<bool> ignoreParentGroups = false;

    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    // What the groups on this object and above it make of it.
    static State Resolve(const GameObject* go);
};

}  // namespace engine
