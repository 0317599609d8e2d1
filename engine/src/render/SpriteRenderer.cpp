#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Runtime.h"
#include "engine/core/Barrier.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchStack.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
// How much OverlapsAny widens the square it tests per unit of distance from the origin, for rounding.
constexpr float kWidening = 1e-6f;

// The behaviours told of a visibility change, per depth (a callback may change another renderer's).
// Never freed: a renderer may still end its visibility while the program's statics are torn down.
ScratchStack<Ref<Behaviour>>& VisibilityHearers() {
    static auto* lists = new ScratchStack<Ref<Behaviour>>;
    return *lists;
}
}  // namespace

SpriteRenderer::SpriteRenderer(const SpriteRenderer& o)
    : Component(o),
      TransformWatcher(),
      sprite(this, o.sprite),
      color(o.color),
      size(this, o.size),
      sortingOrder(o.sortingOrder),
      enabled_(o.enabled_) {}

void SpriteRenderer::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject()) gameObject()->world().Refresh(this);
}

Rect SpriteRenderer::bounds() const {
    Transform* t = transform();
    Vector3 p = t->position(), s = t->lossyScale();
    // Negative scale mirrors the sprite, so absolute values keep the extents positive. With half
    // sizes 2 and 1 turned by 90 degrees, ex is 1 and ey is 2, giving a box 2 wide and 4 high.
    float hx = std::fabs(size.x * s.x) / 2, hy = std::fabs(size.y * s.y) / 2;
    float a = t->angle() * Mathf::Deg2Rad, c = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
    float ex = c * hx + sn * hy, ey = sn * hx + c * hy;
    return {p.x - ex, p.y - ey, 2 * ex, 2 * ey};
}

bool SpriteRenderer::OverlapsAny(const std::vector<Rect>& views) const {
    Transform* t = transform();
    Vector3 p = t->position(), s = t->lossyScale();
    const Vector2 sz = size;
    if (!(sz == reachSize_ && s == reachScale_)) {
        float hx = std::fabs(sz.x * s.x) / 2, hy = std::fabs(sz.y * s.y) / 2;
        reach_ = std::sqrt(hx * hx + hy * hy) * 1.0001f;
        reachSize_ = sz;
        reachScale_ = s;
    }
    // However it is turned, the quad stays within the square its half diagonal spans (widened for
    // rounding). A square inside a view, or clear of every view, answers without the angle.
    float reach = reach_ + (std::fabs(p.x) + std::fabs(p.y)) * kWidening;
    Rect square{p.x - reach, p.y - reach, 2 * reach, 2 * reach};
    bool near = false;
    for (const Rect& v : views) {
        if (!v.Overlaps(square)) continue;
        if (v.x < square.x && square.xMax() < v.xMax() && v.y < square.y && square.yMax() < v.yMax())
            return true;
        near = true;
    }
    if (!near) return false;
    Rect b = bounds();
    for (const Rect& v : views)
        if (v.Overlaps(b)) return true;
    return false;
}

std::optional<Rect> SpriteRenderer::QuietBox(const std::vector<Rect>& views) const {
    const Vector3 p = transform()->position();
    for (const Rect& v : views) {
        // The square's half width at its widest anywhere in the view, and room for the rounding of the
        // test's sums besides.
        const float far =
            std::max(std::fabs(v.x), std::fabs(v.xMax())) + std::max(std::fabs(v.y), std::fabs(v.yMax()));
        const float margin = reach_ + far * kWidening + (1 + far) * 1e-4f;
        const Rect box{v.x + margin, v.y + margin, v.width - 2 * margin, v.height - 2 * margin};
        if (box.width > 0 && box.height > 0 && box.Contains({p.x, p.y})) return box;
    }
    return std::nullopt;
}

void detail::VisibilityInputChanged(SpriteRenderer* owner) {
    if (Transform* t = owner->transform()) t->ClearQuietBox(owner);
    owner->MarkForCheck();
}

void SpriteRenderer::OnWorldPoseChanged() { MarkForCheck(); }

void SpriteRenderer::MarkForCheck() {
    if (module_) module_->MarkForCheck(this);
}

void SpriteRenderer::EngineActivate(bool running) {
    if (running && !module_ && Runtime::HasCurrent()) {
        Runtime::Current().Get<RenderModule>().AddRenderer(this);
        return;
    }
    if (running || !module_) return;
    module_->RemoveRenderer(this);
    if (visible_) SetVisible(false, false);
}

void SpriteRenderer::EngineDestroy() { EngineActivate(false); }

void SpriteRenderer::SetVisible(bool visible, bool runningOnly) {
    transform()->ClearQuietBox(this);
    visible_ = visible;
    ScratchStack<Ref<Behaviour>>::Lease targets(VisibilityHearers());
    gameObject()->GetComponents<Behaviour>(*targets);
    std::erase_if(*targets, [runningOnly](const Ref<Behaviour>& b) {
        return !(runningOnly ? b->isRunning() : (b->enabled() && b->isAwake()));
    });
    for (auto& t : *targets) {
        if (!t) continue;
        if (visible)
            Guarded("OnBecameVisible", [&] { t->OnBecameVisible(); });
        else
            Guarded("OnBecameInvisible", [&] { t->OnBecameInvisible(); });
    }
}

}  // namespace engine
