/*
 * Shows and hides a window by writing three values of one canvas group while its object stays
 * active. The shown state is read back from the group's alpha, so there is no separate flag to
 * keep in step.
 */
#include "UI/UIWindow.h"

#include <string>

void UIWindow::Awake() {
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
}

engine::CanvasGroup* UIWindow::Group() const {
    // Before its own wake-up a window still answers from the group on its object.
    if (engine::CanvasGroup* g = canvasGroup.get()) return g;
    return GetComponent<engine::CanvasGroup>();
}

void UIWindow::SetVisible(bool isShow) {
    engine::CanvasGroup* g = Group();
    if (!g) {
        engine::Debug::LogError("UIWindow " + gameObject()->name + " has no canvas group to show or hide");
        return;
    }
    g->alpha = isShow ? 1.f : 0.f;
    g->interactable = isShow;
    g->blocksRaycasts = isShow;
}

bool UIWindow::IsRunning() const {
    engine::CanvasGroup* g = Group();
    // A window without a group counts as not running.
    return g && g->alpha != 0.f;
}

void UIWindow::ShowOnTop(std::string_view openLogLine) {
    engine::Debug::Log(std::string(openLogLine));
    SetVisible(true);
    transform()->SetAsLastSibling();
}
