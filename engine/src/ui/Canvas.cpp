/*
 * Fits a root overlay canvas to the screen and keeps the UI system told of canvases that come,
 * move or go. EngineActivate registers the canvas, watches its transform and fits it at once;
 * later calls of FitScreen return early while the remembered fit still matches. Nested canvases
 * and other render modes get a scale factor of 1 and keep their transform.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/UISystem.h"
#include "core/HierarchyEpoch.h"

namespace engine {

// Copies settings only: the watch and the last fit belong to the source's transform, and the copy
// gets its own through EngineActivate.
Canvas::Canvas(const Canvas& o)
    : Behaviour(o),
      TransformWatcher(),
      renderMode(o.renderMode),
      sortingOrder(o.sortingOrder),
      worldCamera(o.worldCamera) {}

RectTransform* Canvas::rectTransform() const { return detail::ComponentCast<RectTransform>(transform()); }

// Only active, enabled canvases above count, so switching a parent canvas off can make this one a
// root.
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

// The root's mode and camera decide, not this canvas's own.
const Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
    if (const Camera* c = root->worldCamera.get()) return c;
    return Camera::main();
}

float Canvas::ScaleFor(Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return 1;
    // The smaller ratio keeps the whole reference area on screen: twice its width but 1.5 times
    // its height gives 1.5.
    return std::min(screen.x / kReferenceResolution.x, screen.y / kReferenceResolution.y);
}

Canvas::Fit Canvas::FitNow(Vector2 screen) const {
    const RectTransform* rt = rectTransform();
    return {screen, rt, rt ? rt->worldVersion() : 0, detail::lookEpoch, detail::hierarchyEpoch, renderMode};
}

void Canvas::FitScreen(Vector2 screen) {
    // The UI module fits every canvas every frame: most frames nothing changed since the last fit.
    if (fitted_.rect && fitted_ == FitNow(screen)) return;
    // Forgotten first, so the return for a missing rect below leaves no old fit to match.
    fitted_ = {};
    if (renderMode != RenderMode::ScreenSpaceOverlay || !isRootCanvas()) {
        scaleFactor_ = 1;
        fitted_ = FitNow(screen);
        return;
    }
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float s = ScaleFor(screen);
    scaleFactor_ = s;
    // In canvas units, before scaling: 1500 pixels at a scale of 1.5 are 1000 units.
    Vector2 size{screen.x / s, screen.y / s};
    if (rt->pivot() != Vector2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
    if (rt->localScale() != Vector3{s, s, 1}) rt->SetLocalScale({s, s, 1});
    if (rt->localAngle() != 0) rt->SetLocalAngle(0);
    if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    Vector3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
    if (rt->position() != centre) rt->SetPosition(centre);
    // Taken after the setters, since their changes can alter the world version that the next call
    // compares.
    fitted_ = FitNow(screen);
}

void Canvas::OnWorldPoseChanged() {
    if (auto* ui = UISystem::Find()) ui->CanvasMoved();
}

void Canvas::EngineActivate(bool running) {
    if (running) {
        auto& ui = UISystem::Instance();
        ui.Register(this);
        // The flag keeps a repeated activation from adding the watcher twice.
        if (!watching_) transform()->AddWatcher(this);
        watching_ = true;
        FitScreen(ui.screenSize());
    } else {
        EngineDestroy();
    }
}

// Also called when the canvas is switched off, so it may run more than once; the flag lets the
// watcher be removed only once.
void Canvas::EngineDestroy() {
    if (watching_) transform()->RemoveWatcher(this);
    watching_ = false;
    if (auto* ui = UISystem::Find()) ui->Unregister(this);
}

}  // namespace engine
