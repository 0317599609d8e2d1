#pragma once
#include "engine/Engine.h"
#include "TipsManager.h"
#include "UI/TipWindow.h"
#include "engine/ui/Button.h"

// Presses as a player's finger does: only a button that shows and takes presses.
inline bool PressShown(engine::Button* b) {
    if (!b || !b->gameObject()->activeInHierarchy() || !b->IsInteractable()) return false;
    b->onClick.Invoke();
    return true;
}

// A window's close button in its title bar, or none.
inline engine::Button* CloseButtonOf(const engine::Component* window) {
    engine::Transform* t = window->transform()->Find("Panel/TitleBar/Close_Button");
    return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
}

// The newest tip showing, or none.
inline TipWindow* ShownTip() {
    TipsManager* tips = TipsManager::Instance.get();
    if (!tips) return nullptr;
    for (auto it = tips->uiTips.rbegin(); it != tips->uiTips.rend(); ++it)
        if (TipWindow* t = it->get(); t && t->IsRunning()) return t;
    return nullptr;
}
