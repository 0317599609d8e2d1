/*
 * Tracks whether a control is normal, pressed or disabled and tints its target graphic to match; a
 * Button also raises its click event while it is interactable. A control responds when its own
 * flag, its active state and the canvas groups on it and above it all allow it. Pointer events and
 * activation update pressed_, signal LookChanged and then refresh the tint.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UISystem.h"
#include "core/HierarchyEpoch.h"

namespace engine {

Selectable::Selectable(const Selectable& o)
    : Behaviour(o),
      interactable(o.interactable),
      targetGraphic(o.targetGraphic),
      normalColor(o.normalColor),
      pressedColor(o.pressedColor),
      disabledColor(o.disabledColor) {}

void Selectable::OnCloned(const CloneMap& map) {
    Ref<Graphic> g = targetGraphic;
    map.Remap(g);
    targetGraphic = g;
}

bool Selectable::IsInteractable() const { return interactable && isActiveAndEnabled() && GroupsInteractable(); }

bool Selectable::GroupsInteractable() const {
    // Only the list of groups is cached, until the global epoch changes; their flags are read on
    // each call. The walk goes upwards, so levels in the list do not decrease, which the early
    // break below relies on.
    if (groupsEpoch_ != detail::canvasGroupEpoch) {
        groups_.clear();
        int level = 0;
        for (const Transform* t = transform(); t; t = t->parent(), ++level)
            for (auto& c : t->gameObject()->components())
                if (auto* g = detail::ComponentCast<const CanvasGroup>(c.get())) groups_.push_back({g, level});
        groupsEpoch_ = detail::canvasGroupEpoch;
    }
    // As CanvasGroup::Resolve: every group of an object counts; one ignoring its parents ends the walk
    // after its own object.
    bool allowed = true;
    int stopAfter = -1;
    for (const GroupAt& at : groups_) {
        // If a group at level 1 ignores its parents, other groups at level 1 still count and the
        // first one at level 2 ends the loop.
        if (stopAfter >= 0 && at.level > stopAfter) break;
        const CanvasGroup* g = at.group;
        // A disabled group neither blocks input nor ends the walk.
        if (!g->isActiveAndEnabled()) continue;
        allowed = allowed && g->interactable;
        if (g->ignoreParentGroups) stopAfter = at.level;
    }
    return allowed;
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

void Selectable::UpdateVisualState() {
    Graphic* g = targetGraphic.value().get();
    if (!g) return;
    Color want = normalColor;
    switch (currentState()) {
        case State::Normal: break;
        case State::Pressed: want = pressedColor; break;
        case State::Disabled: want = disabledColor; break;
    }
    if (!(g->tint() == want)) g->SetTint(want);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    detail::LookChanged();
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    // Cleared without asking whether the control is interactable, so one disabled during a press
    // does not stay pressed.
    pressed_ = false;
    detail::LookChanged();
    UpdateVisualState();
}

void Selectable::EngineActivate(bool running) {
    if (running) {
        UISystem::Instance().Register(this);
    } else {
        // The release may not arrive once the control is inactive.
        pressed_ = false;
        detail::LookChanged();
        if (auto* ui = UISystem::Find()) ui->Unregister(this);
    }
    UpdateVisualState();
}

void Selectable::EngineDestroy() {
    if (auto* ui = UISystem::Find()) ui->Unregister(this);
}

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
