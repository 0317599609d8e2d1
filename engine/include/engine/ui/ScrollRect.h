#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Scrolls its content inside a viewport (its own rectangle when none is set; give the viewport a
// RectMask2D to clip). Dragging moves the content; released, it keeps moving with inertia and slows
// down by decelerationRate per second; elastic movement lets it pass the edges and springs back.
// normalizedPosition is (0, 0) at the bottom-left end and (1, 1) at the top-right.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
    ZORBEL_COMPONENT(ScrollRect)
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o);
    void OnCloned(const CloneMap& map) override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UIEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    // One frame of movement (the UI module runs it after LateUpdate).
    void Tick(float unscaledDelta);

protected:
    void EngineActivate(bool running) override;
    void EngineDestroy() override;

private:
    RectTransform* View() const;
    Rect ViewBounds() const;     // in the viewport's local space
    Rect ContentBounds() const;  // the content's rectangle in the viewport's local space
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 anchored);
    void SetNormalized(int axis, float v);
    void NotifyIfMoved();

    Vector2 pointerStart_, contentStart_, prevPosition_;
    Vector2 velocity_;
    bool dragging_ = false;
    bool hasPrev_ = false;
    Vector2 lastNotified_;
    bool notifiedOnce_ = false;
    // Where the content was last found at rest inside its bounds. While the content and the view keep
    // their world versions (which move with any change of place, size, anchors or parent) and the
    // settings stay, it is still at rest and the bounds need no new look.
    struct Rest {
        const RectTransform* content = nullptr;
        const RectTransform* view = nullptr;
        std::uint64_t contentVersion = 0, viewVersion = 0;
        MovementType movementType = MovementType::Elastic;
        bool horizontal = false, vertical = false;
        bool operator==(const Rest&) const = default;
    };
    Rest RestNow(const RectTransform* content) const;
    Rest rest_;
};

}  // namespace engine
