#include "engine/ui/Selectable.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UISystem.h"

namespace engine {

Selectable::Selectable(const Selectable& o)
    : Behaviour(o),
      interactable(o.interactable),
      targetGraphic(o.targetGraphic),
      normalColor(o.normalColor),
      pressedColor(o.pressedColor),
      disabledColor(o.disabledColor) {}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::Resolve(gameObject()).interactable;
}

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    return pressed_ ? State::Pressed : State::Normal;
}

void Selectable::UpdateVisualState() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    switch (currentState()) {
        case State::Normal: g->SetTint(normalColor); break;
        case State::Pressed: g->SetTint(pressedColor); break;
        case State::Disabled: g->SetTint(disabledColor); break;
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    UpdateVisualState();
}

void Selectable::EngineActivate(bool running) {
    if (running) {
        UISystem::Instance().Register(this);
    } else {
        pressed_ = false;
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
