#pragma once
#include <string_view>

#include "engine/Engine.h"
#include "engine/ui/CanvasGroup.h"

// Base of every window and tip dialog. A window stays active for the whole run and is shown and
// hidden through the canvas group on its object alone, so its buttons keep their wiring and the
// window keeps its place in the hierarchy.
class UIWindow : public engine::Behaviour {
    ZORBEL_COMPONENT(UIWindow)
  public:
    UIWindow() = default;
    // A copy takes none of these fields (the canvas group is taken on wake-up); subclasses list their own.
    static constexpr auto CopiedFields() { return engine::Fields(); }
    UIWindow(const UIWindow& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    // Taken on wake-up (and added when the object has none).
    engine::Ref<engine::CanvasGroup> canvasGroup;

    // Shown: alpha 1, interactable, blocking pointer input. Hidden: alpha 0 and letting input through.
    void SetVisible(bool isShow);
    // Any alpha but exactly 0 counts as showing, so a half-faded window is never taken for free.
    bool IsRunning() const;

  protected:
    void Awake() override;
    // The first steps of every open entry point: the console line, shown, drawn over its siblings.
    void ShowOnTop(std::string_view openLogLine);

  private:
    engine::CanvasGroup* Group() const;
};
