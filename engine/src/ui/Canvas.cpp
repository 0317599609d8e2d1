/*
 * Registers active canvases with the UISystem and fits root overlay canvases to the screen.
 * Activation registers the canvas and then fits it at once. Nested canvases take their event
 * camera from the topmost active canvas above them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"

namespace engine {

Canvas::Canvas(const Canvas& o)
    : Behaviour(o), renderMode(o.renderMode), sortingOrder(o.sortingOrder), worldCamera(o.worldCamera) {}

RectTransform* Canvas::rectTransform() const { return detail::ComponentCast<RectTransform>(transform()); }

// Only active, enabled canvases count as parents, so switching off an outer canvas can make this
// one a root.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) top = c;
    return top;
}

// A null result means overlay, where no camera is involved; otherwise the main camera stands in
// for an unset worldCamera.
const Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (const Camera* c = root->worldCamera.get()) return c;
    return Camera::main();
}

float Canvas::ScaleFor(Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return 1;
    // The smaller ratio makes the whole reference area fit on both axes. An empty screen gives 1
    // above, which keeps FitScreen from dividing by zero.
    return std::min(screen.x / kReferenceResolution.x, screen.y / kReferenceResolution.y);
}

void Canvas::FitScreen(Vector2 screen) {
    if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) {
        scaleFactor_ = 1;
        return;
    }
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float s = ScaleFor(screen);
    scaleFactor_ = s;
    // Size times scale gives the screen again: 500 pixels at scale 0.5 make 1000 units.
    Vector2 size{screen.x / s, screen.y / s};
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->localScale() != Vector3{s, s, 1}) rt->SetLocalScale({s, s, 1});
    if (rt->localAngle() != 0) rt->SetLocalAngle(0);
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (rt->position() != centre) rt->SetPosition(centre);
}

void Canvas::EngineActivate(bool running) {
    if (running) {
        auto& ui = UISystem::Instance();
        ui.Register(this);
        FitScreen(ui.screenSize());
    } else if (auto* ui = UISystem::Find()) {
        ui->Unregister(this);
    }
}

void Canvas::EngineDestroy() {
    if (auto* ui = UISystem::Find()) ui->Unregister(this);
}

}  // namespace engine
