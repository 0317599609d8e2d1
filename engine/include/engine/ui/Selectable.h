#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Watched.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class CanvasGroup;

// The common part of the controls: an interactable flag (combined with the canvas groups above)
// and a colour tint of the target graphic by state.
class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class State { Normal, Pressed, Disabled };

    Selectable() = default;
    Selectable(const Selectable& o);
    void OnCloned(const CloneMap& map) override;

    // Watched: the UI module brings the tint up to date only after something it depends on changed.
    Watched<bool> interactable = true;
    Watched<Ref<Graphic>> targetGraphic;
    Watched<Color> normalColor = Color::white();
    Watched<Color> pressedColor = Color{0.784f, 0.784f, 0.784f, 1};
    Watched<Color> disabledColor = Color{0.784f, 0.784f, 0.784f, 0.5f};

    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    State currentState() const;
    bool isPressed() const { return pressed_; }
    // Brings the target graphic's tint up to date (the UI module does it at the end of every frame in
    // which something it depends on changed); a tint that already matches the state is left alone.
    void UpdateVisualState();
    // The UI module's per-frame work beyond the tint (an input field's caret). Run only for classes
    // that replace it (and name themselves with ZORBEL_COMPONENT).
    virtual void Tick(float /*unscaledDelta*/) {}

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

protected:
    void EngineActivate(bool running) override;
    void EngineDestroy() override;
    bool pressed_ = false;

private:
    // Whether the canvas groups above allow interaction. The groups are found again only when a group
    // was made or freed or an object moved to another parent since; their flags are read at each
    // call, so changes to them show at once.
    bool GroupsInteractable() const;
    struct GroupAt {
        const CanvasGroup* group;
        int level;  // 0 on this object, 1 on its parent…
    };
    mutable std::vector<GroupAt> groups_;
    mutable std::uint64_t groupsEpoch_ = 0;
};

}  // namespace engine
