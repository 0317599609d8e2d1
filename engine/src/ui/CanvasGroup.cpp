/*
 * Combines the canvas groups above an object into one alpha and two input flags. Creating, copying
 * or destroying a group also signals that the set of groups changed.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "core/HierarchyEpoch.h"

namespace engine {

CanvasGroup::CanvasGroup() { detail::CanvasGroupsChanged(); }

CanvasGroup::CanvasGroup(const CanvasGroup& o)
    : Behaviour(o),
      alpha(o.alpha),
      interactable(o.interactable),
      blocksRaycasts(o.blocksRaycasts),
      ignoreParentGroups(o.ignoreParentGroups) {
    detail::CanvasGroupsChanged();
}

CanvasGroup::~CanvasGroup() { detail::CanvasGroupsChanged(); }

CanvasGroup::State CanvasGroup::Resolve(const GameObject* go) {
    State s;
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            // Alphas multiply, so 0.5 inside 0.5 contributes 0.25, while one false flag anywhere
            // on the path wins.
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // The other groups on this same object still count; only the ancestors are skipped.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return s;
}

}  // namespace engine
