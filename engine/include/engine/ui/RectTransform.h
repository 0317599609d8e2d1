#pragma once
#include <algorithm>
#include <array>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class Camera;

// Rectangle helpers the toolkit uses on top of the engine's Rect.
constexpr Rect RectMinMax(float xmin, float ymin, float xmax, float ymax) { return {xmin, ymin, xmax - xmin, ymax - ymin}; }
// The axis-aligned rectangle around four corners.
inline Rect CornersBounds(const Vector2 c[4]) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return RectMinMax(x0, y0, x1, y1);
}
constexpr Vector2 RectMin(const Rect& r) { return {r.xMin(), r.yMin()}; }
constexpr Vector2 RectMax(const Rect& r) { return {r.xMax(), r.yMax()}; }
constexpr Vector2 RectSize(const Rect& r) { return {r.width, r.height}; }
// Edges included: a point on a control's border still hits it.
constexpr bool RectContains(const Rect& r, Vector2 p) {
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}
// The overlap of two rectangles; empty (zero size) when they do not meet.
Rect RectIntersect(const Rect& a, const Rect& b);

// A UI element's rectangle. Anchors are fractions of the parent's rectangle; the pivot is a fraction
// of this rectangle; anchoredPosition places the pivot relative to the anchor reference point, and
// sizeDelta is the size beyond the distance between the anchors. The transform's local position is
// derived from these and follows whenever the parent's rectangle changes.
class RectTransform : public Transform {
    ZORBEL_COMPONENT(RectTransform)
public:
    RectTransform() = default;
    RectTransform(const RectTransform& o);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Sets sizeDelta so the rectangle gets this size along one axis (0 = x, 1 = y).
    void SetSizeWithCurrentAnchors(int axis, float size);

    // This rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right, in world space.
    std::array<Vector3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vector3 out[4]) const;
    void GetLocalCorners(Vector3 out[4]) const;

    // Re-derives the local position from the anchors (after the parent's rectangle changed) and
    // passes the change on to the children.
    void ApplyLayout();

protected:
    void OnPoseChanged() override;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    void Relayout();
    void RelayoutChildren();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    bool applying_ = false;
    const Transform* lastParent_ = nullptr;
    // rect() as of worldVersion() rectVersion_ (0: not known). Any change to this rectangle or the one
    // it is laid out in moves the world version: the setters and the parent's relayout touch the pose.
    mutable Rect rect_{};
    mutable std::uint64_t rectVersion_ = 0;
};

// Conversions between screen points (pixels, origin bottom-left, y up) and UI rectangles.
// A null camera means a screen-space overlay canvas, whose world space is the screen.
class RectTransformUtility {
public:
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 world);
    static Vector3 ScreenToWorldPoint(const Camera* cam, Vector2 screen);
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint, const Camera* cam,
                                                   Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* cam = nullptr);
};

}  // namespace engine
