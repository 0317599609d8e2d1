/*
 * Scrolls a content rectangle inside a view by dragging, inertia or code. OnBeginDrag records
 * where pointer and content start, OnDrag moves the content by the pointer's travel, and Tick
 * measures the velocity during the drag and afterwards lets the content coast or spring back.
 * CalculateOffset supplies the limits by comparing the content's bounds with the view. These moves
 * go through SetContentPosition, which respects the enabled axes and raises onValueChanged, while
 * NotifyIfMoved reports moves made elsewhere.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UISystem.h"

namespace engine {

namespace {
float& Axis(Vector2& v, int a) { return a == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int a) { return a == 0 ? v.x : v.y; }

// How far the content goes for a pull past its edge: less and less the further it is pulled.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    float sign = over < 0 ? -1.f : 1.f;
    // Approaches viewSize without reaching it: in a view of 100, a pull of 100 gives (1 - 1 /
    // 1.55) * 100, about 35.5.
    return (1 - 1 / ((std::fabs(over) * 0.55f / viewSize) + 1)) * viewSize * sign;
}

// A critically damped spring step: velocity is carried between calls through the reference, and
// exp approximates e to the power -x.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
}  // namespace

// Drag, velocity and rest state are not copied, so a copy does not inherit a gesture in progress.
ScrollRect::ScrollRect(const ScrollRect& o)
    : Behaviour(o),
      content(o.content),
      viewport(o.viewport),
      horizontal(o.horizontal),
      vertical(o.vertical),
      movementType(o.movementType),
      elasticity(o.elasticity),
      inertia(o.inertia),
      decelerationRate(o.decelerationRate),
      onValueChanged(o.onValueChanged) {}

void ScrollRect::OnCloned(const CloneMap& map) {
    map.Remap(content);
    map.Remap(viewport);
}

void ScrollRect::EngineActivate(bool running) {
    if (running) {
        UISystem::Instance().Register(this);
    } else {
        // A drag or leftover velocity would otherwise carry on when the object is activated again.
        dragging_ = false;
        velocity_ = {};
        if (auto* ui = UISystem::Find()) ui->Unregister(this);
    }
}

void ScrollRect::EngineDestroy() {
    if (auto* ui = UISystem::Find()) ui->Unregister(this);
}

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.get()) return v;
    return detail::ComponentCast<RectTransform>(transform());
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = View();
    return v ? v->rect() : Rect{};
}

// Goes through world corners so that scale and rotation between content and view are included; the
// result is in the view's local space.
Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vector3 w[4];
    c->GetWorldCorners(w);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& p : w) {
        Vector3 l = v->InverseTransformPoint(p);
        x0 = std::min(x0, l.x);
        y0 = std::min(y0, l.y);
        x1 = std::max(x1, l.x);
        y1 = std::max(y1, l.y);
    }
    Rect b = RectMinMax(x0, y0, x1, y1);
    // Content smaller than the view counts as the view's size, spread around its pivot.
    Rect view = ViewBounds();
    Vector2 pivot = c->pivot();
    Vector2 mn = RectMin(b), mx = RectMax(b);
    for (int a = 0; a < 2; ++a) {
        // A view of 100 with content of 60 leaves an excess of 40: pivot 0 adds it all at the
        // maximum side, pivot 0.5 adds 20 to each side.
        float excess = Axis(RectSize(view), a) - Axis(RectSize(b), a);
        if (excess > 0) {
            Axis(mn, a) -= excess * Axis(pivot, a);
            Axis(mx, a) += excess * (1 - Axis(pivot, a));
        }
    }
    return RectMinMax(mn.x, mn.y, mx.x, mx.y);
}

// The correction that makes the content, once moved by delta, cover the view again. A view of
// 0..100 with content at 10..210 gives -10. ContentBounds is at least as large as the view, so
// only one side can show a gap at a time.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Rect view = ViewBounds(), cb = ContentBounds();
    Vector2 mn = RectMin(cb) + delta, mx = RectMax(cb) + delta;
    for (int a = 0; a < 2; ++a) {
        if (a == 0 ? !horizontal : !vertical) continue;
        if (Axis(mn, a) > Axis(RectMin(view), a))
            Axis(offset, a) = Axis(RectMin(view), a) - Axis(mn, a);
        else if (Axis(mx, a) < Axis(RectMax(view), a))
            Axis(offset, a) = Axis(RectMax(view), a) - Axis(mx, a);
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p == cur) return;
    c->SetAnchoredPosition(p);
    // Recorded before listeners run, so NotifyIfMoved does not report the same move twice.
    lastNotified_ = c->anchoredPosition();
    notifiedOnce_ = true;
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
    Vector2 out;
    Rect view = ViewBounds(), cb = ContentBounds();
    for (int a = 0; a < 2; ++a) {
        // The length that does not fit in the view. With a view of 0..100 and content of -50..150,
        // hidden is 100 and the result is 0.5; with nothing hidden the division is avoided and the
        // result is 0 or 1.
        float hidden = Axis(RectSize(cb), a) - Axis(RectSize(view), a);
        if (hidden <= 0.0001f)
            Axis(out, a) = Axis(RectMin(view), a) > Axis(RectMin(cb), a) + 0.0001f ? 1.f : 0.f;
        else
            Axis(out, a) = (Axis(RectMin(view), a) - Axis(RectMin(cb), a)) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalized(int axis, float v) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect view = ViewBounds(), cb = ContentBounds();
    float hidden = Axis(RectSize(cb), axis) - Axis(RectSize(view), axis);
    // The reverse of normalizedPosition: with a view starting at 0, hidden = 100 and v = 0.25, the
    // content's minimum edge must lie at -25.
    float wantedMin = Axis(RectMin(view), axis) - v * hidden;
    Vector2 p = c->anchoredPosition();
    Axis(p, axis) += wantedMin - Axis(RectMin(cb), axis);
    bool keepX = horizontal, keepY = vertical;
    horizontal = vertical = true;  // code may set either axis
    SetContentPosition(p);
    horizontal = keepX;
    vertical = keepY;
    // Stops coasting, which would carry the content away from the position just set.
    velocity_ = {};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

void ScrollRect::NotifyIfMoved() {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 now = c->anchoredPosition();
    if (notifiedOnce_ && now == lastNotified_) return;
    // The first call only records the position, so the initial placement is not reported as a
    // scroll.
    bool first = !notifiedOnce_;
    notifiedOnce_ = true;
    lastNotified_ = now;
    if (!first) onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    if (!v || !content.get()) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(v, e.position, e.pressEventCamera, local)) return;
    NotifyIfMoved();
    // From where the finger went down, so the content keeps up with it from the first move.
    RectTransformUtility::ScreenPointToLocalPointInRectangle(v, e.pressPosition, e.pressEventCamera, local);
    pointerStart_ = local;
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_) return;
    RectTransform* v = View();
    RectTransform* c = content.get();
    if (!v || !c) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(v, e.position, e.pressEventCamera, local)) return;
    // Measured from the start of the drag and not added up move by move, so errors do not build
    // up.
    Vector2 position = contentStart_ + (local - pointerStart_);
    Vector2 offset = CalculateOffset(position - c->anchoredPosition());
    position += offset;
    // The offset has put the content back on its limit; elastic mode then returns a damped part of
    // the pull. In a view of 100, a pull of 20 past the edge ends about 9.9 past it.
    if (movementType == MovementType::Elastic) {
        Rect view = ViewBounds();
        for (int a = 0; a < 2; ++a)
            if (Axis(offset, a) != 0) Axis(position, a) -= RubberDelta(Axis(offset, a), Axis(RectSize(view), a));
    }
    SetContentPosition(position);
}

// The velocity is kept, so Tick can let the content coast.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

// A snapshot of the transforms and settings that decide the limits; while it is unchanged and the
// velocity is zero, Tick skips the bounds work.
ScrollRect::Rest ScrollRect::RestNow(const RectTransform* c) const {
    const RectTransform* v = View();
    return {c, v, c->worldVersion(), v ? v->worldVersion() : 0, movementType, horizontal, vertical};
}

void ScrollRect::Tick(float dt) {
    RectTransform* c = content.get();
    if (!c) return;
    // At rest as last time: nothing to settle.
    if (dt > 0 && !dragging_ && !(velocity_ == Vector2{} && rest_ == RestNow(c))) {
        rest_ = {};
        Vector2 offset = CalculateOffset({});
        if (offset == Vector2{} && velocity_ == Vector2{}) rest_ = RestNow(c);
        if (offset != Vector2{} || velocity_ != Vector2{}) {
            Vector2 position = c->anchoredPosition();
            for (int a = 0; a < 2; ++a) {
                float& vel = Axis(velocity_, a);
                if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
                    float p = Axis(position, a);
                    Axis(position, a) = SmoothDamp(p, p + Axis(offset, a), vel, elasticity, dt);
                    if (std::fabs(vel) < 1) vel = 0;
                } else if (inertia) {
                    // The rate is the share of velocity left after one second, whatever the frame
                    // rate: a rate of 0.25 over half a second halves it.
                    vel *= std::pow(decelerationRate, dt);
                    if (std::fabs(vel) < 1) vel = 0;
                    Axis(position, a) += vel * dt;
                } else {
                    vel = 0;
                }
            }
            if (movementType == MovementType::Clamped) {
                // Checks the position about to be set; an axis stopped by the edge also loses its
                // velocity.
                Vector2 o = CalculateOffset(position - c->anchoredPosition());
                position += o;
                if (o.x != 0) velocity_.x = 0;
                if (o.y != 0) velocity_.y = 0;
            }
            SetContentPosition(position);
        }
    }
    if (dt > 0 && dragging_ && inertia && hasPrev_) {
        Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends in each frame's speed to smooth out jitter: a frame of 0.02 seconds counts for a
        // fifth.
        float k = std::min(1.f, dt * 10);
        velocity_ = velocity_ + (fresh - velocity_) * k;
    }
    // Stored outside drags too, so the first dragged frame is measured against the frame before
    // it.
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
    NotifyIfMoved();
}

}  // namespace engine
