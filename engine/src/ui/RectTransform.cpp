/*
 * Places a rectangle relative to its parent's rectangle and converts points between screen, world
 * and local space. Setters store a value, drop the cached rectangle where its size or pivot offset
 * depends on that value, and call Relayout, which writes the local position and then goes down
 * through the children. When the transform is moved from elsewhere, OnPoseChanged works the other
 * way and derives the anchored position from the pose.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"

#include "engine/render/Camera.h"

namespace engine {

// Rectangles that do not overlap give a zero size, not a negative one: x ranges 0..2 and 5..8 give
// x0 = 5 and x1 = 2, and x1 is raised to 5.
Rect RectIntersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    if (x1 < x0) x1 = x0;
    if (y1 < y0) y1 = y0;
    return RectMinMax(x0, y0, x1, y1);
}

// The cached rectangle, its version and the last seen parent are left out, as they belong to the
// source's place in the hierarchy.
RectTransform::RectTransform(const RectTransform& o)
    : Transform(o),
      anchorMin_(o.anchorMin_),
      anchorMax_(o.anchorMax_),
      pivot_(o.pivot_),
      anchoredPosition_(o.anchoredPosition_),
      sizeDelta_(o.sizeDelta_) {}

Rect RectTransform::ParentRect() const {
    if (auto* p = detail::ComponentCast<const RectTransform>(parent())) return p->rect();
    return {};
}

// The point in the parent's space from which anchoredPosition_ is measured. A parent from x = -50
// with width 100, anchors 0 and 1 and pivot 0.5 give a.x = 0.5, so x = 0.
Vector2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
              anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

Rect RectTransform::rect() const {
    // The cache holds for one world version; setters that change the size or pivot write 0 here to
    // force a new computation.
    if (rectVersion_ == worldVersion()) return rect_;
    Rect pr = ParentRect();
    Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    // Local space has its origin at the pivot: pivot 0.5 and width 100 give x from -50 to 50.
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    rectVersion_ = worldVersion();
    return rect_;
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> c;
    GetWorldCorners(c.data());
    return c;
}

void RectTransform::Relayout() {
    if (!gameObject()) return;
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    // While this is set OnPoseChanged returns at once; otherwise it would rewrite
    // anchoredPosition_ from the pose being applied.
    applying_ = true;
    SetLocalPosition({ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z});
    applying_ = false;
    RelayoutChildren();
}

void RectTransform::RelayoutChildren() {
    for (Transform* c : children())
        if (auto* rt = detail::ComponentCast<RectTransform>(c)) rt->Relayout();
}

void RectTransform::ApplyLayout() { Relayout(); }

void RectTransform::OnPoseChanged() {
    if (applying_ || !gameObject()) return;
    // Moved by its transform (a tween, a new parent): the anchored position follows the pose.
    Vector2 ref = AnchorReference();
    Vector3 lp = localPosition();
    anchoredPosition_ = {lp.x - ref.x, lp.y - ref.y};
    // A new parent can change this rectangle's size, and with it where the children sit.
    if (parent() != lastParent_) {
        lastParent_ = parent();
        RelayoutChildren();
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    rectVersion_ = 0;
    Relayout();
}
void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    rectVersion_ = 0;
    Relayout();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    rectVersion_ = 0;
    Relayout();
}
void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    rectVersion_ = 0;
    Relayout();
}
// The position plays no part in rect(), so the cached rectangle is kept.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Relayout();
}
void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    rectVersion_ = 0;
    Relayout();
}
// Solves the size formula of rect() for the size delta: a parent 200 wide with anchors 0.25 and
// 0.75 gives 100, so a size of 150 stores 50. Any axis other than 0 means y.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect pr = ParentRect();
    Vector2 sd = sizeDelta_;
    if (axis == 0)
        sd.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

// Without a camera, world and screen coordinates are taken as the same.
Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 world) {
    if (cam) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

Vector3 RectTransformUtility::ScreenToWorldPoint(const Camera* cam, Vector2 screen) {
    if (cam) {
        Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
        return {w.x, w.y, 0};
    }
    return {screen.x, screen.y, 0};
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector3& worldPoint) {
    if (!rect) return false;
    worldPoint = ScreenToWorldPoint(cam, screenPoint);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                              const Camera* cam, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    // Tested before the inverse transform, since a zero scale cannot be inverted; localPoint is
    // left unchanged on failure.
    Vector3 s = rect->lossyScale();
    if (s.x == 0 || s.y == 0) return false;  // a collapsed rectangle has no inside
    Vector3 local = rect->InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                                        const Camera* cam) {
    Vector2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local)) return false;
    return RectContains(rect->rect(), local);
}

}  // namespace engine
