#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The common part of the controls: an interactable flag (combined with the canvas groups above)
// and a colour tint of the target graphic by state.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    Selectable() = default;
    Selectable(const Selectable& o);
    void OnCloned(const CloneMap& map) override { map.Remap(targetGraphic); }

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    State currentState() const;
    bool isPressed() const { return pressed_; }
    // Brings the target graphic's tint up to date (the UI module does it every frame).
    void UpdateVisualState();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void EngineActivate(bool running) override;
    void EngineDestroy() override;
    bool pressed_ = false;
};

}  // namespace engine
