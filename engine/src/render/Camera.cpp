/*
 * Maps between world units and target pixels for an orthographic camera, and keeps active cameras
 * registered with the render module. The conversions all go through view(), which uses the
 * camera's position and size but not its rotation. Without a render module, sizes fall back to a
 * default target.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"

namespace engine {
namespace {
constexpr Vector2Int kDefaultTarget{540, 960};
RenderModule* Module() { return Runtime::HasCurrent() ? Runtime::Current().Find<RenderModule>() : nullptr; }
}  // namespace

// registered_ is not copied, so a copy has to register itself when activated.
Camera::Camera(const Camera& o)
    : Component(o),
      orthographicSize(o.orthographicSize),
      backgroundColor(o.backgroundColor),
      enabled_(o.enabled_) {}

void Camera::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject()) gameObject()->world().Refresh(this);
}

void Camera::EngineActivate(bool running) {
    // registered_ makes repeated calls harmless, including the one from EngineDestroy after a
    // deactivation.
    if (running && !registered_ && Runtime::HasCurrent()) {
        Runtime::Current().Get<RenderModule>().AddCamera(this);
        registered_ = true;
    } else if (!running && registered_) {
        if (RenderModule* m = Module()) m->RemoveCamera(this);
        registered_ = false;
    }
}

void Camera::EngineDestroy() { EngineActivate(false); }

// Prefers the first camera tagged MainCamera, then the first registered one, and returns null if
// there is none.
Camera* Camera::main() {
    RenderModule* m = Module();
    if (!m || m->cameras().empty()) return nullptr;
    for (Camera* c : m->cameras())
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return m->cameras().front();
}

std::vector<Camera*> Camera::allCameras() {
    RenderModule* m = Module();
    return m ? m->cameras() : std::vector<Camera*>{};
}

int Camera::pixelWidth() const {
    RenderModule* m = Module();
    return m ? m->targetSize().x : kDefaultTarget.x;
}

int Camera::pixelHeight() const {
    RenderModule* m = Module();
    return m ? m->targetSize().y : kDefaultTarget.y;
}

float Camera::aspect() const {
    int h = pixelHeight();
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.f;
}

View Camera::view() const {
    Vector3 p = transform()->position();
    int h = pixelHeight();
    float size = orthographicSize > 0 ? orthographicSize : 1e-3f;
    // orthographicSize is half the visible height: 960 pixels at size 5 give 96 pixels per unit.
    // The small fallback size prevents division by zero.
    return {{p.x, p.y}, static_cast<float>(h) / (2 * size)};
}

// Screen z is the distance from the camera along z. WorldToScreenPoint is the inverse.
Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    View v = view();
    Vector3 p = transform()->position();
    return {(screen.x - pixelWidth() / 2.f) / v.pixelsPerUnit + v.center.x,
            (screen.y - pixelHeight() / 2.f) / v.pixelsPerUnit + v.center.y, p.z + screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    View v = view();
    Vector3 p = transform()->position();
    return {(world.x - v.center.x) * v.pixelsPerUnit + pixelWidth() / 2.f,
            (world.y - v.center.y) * v.pixelsPerUnit + pixelHeight() / 2.f, world.z - p.z};
}

// The rectangle starts at its minimum corner, not at the camera's centre.
Rect Camera::viewRect() const {
    View v = view();
    float w = pixelWidth() / v.pixelsPerUnit, h = pixelHeight() / v.pixelsPerUnit;
    return {v.center.x - w / 2, v.center.y - h / 2, w, h};
}

}  // namespace engine
