/*
 * Maps a value between two limits to the anchors of a fill and a handle, and pointer positions
 * back to the value. Changes by code, new limits or dragging go through Set, which cleans the
 * value, updates the visuals and notifies only on a real change. A press on the handle stores the
 * grab offset that later drags subtract.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Slider::Slider(const Slider& o)
    : Selectable(o),
      fillRect(o.fillRect),
      handleRect(o.handleRect),
      onValueChanged(o.onValueChanged),
      min_(o.min_),
      max_(o.max_),
      value_(o.value_),
      whole_(o.whole_) {}

void Slider::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(fillRect);
    map.Remap(handleRect);
}

float Slider::Clean(float v) const {
    // The limits may be given in reverse, but std::clamp needs the lower one first.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    v = Clean(v);
    if (v == value_) {
        // The value may be the same while a limit has moved: with value 5, raising the maximum
        // from 10 to 20 moves the handle from 0.5 to 0.25.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
}
void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
}
void Slider::SetWholeNumbers(bool on) {
    whole_ = on;
    Set(value_, true);
}

float Slider::normalizedValue() const {
    if (max_ == min_) return 0;
    // Reversed limits work too: min 10, max 0 and value 8 give -2 / -10 = 0.2.
    return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.f, 1.f)); }

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    // Only the x anchors follow the value; the y anchors keep their own settings.
    if (RectTransform* f = fillRect.get()) f->SetAnchors({0, f->anchorMin().y}, {t, f->anchorMax().y});
    if (RectTransform* h = handleRect.get()) h->SetAnchors({t, h->anchorMin().y}, {t, h->anchorMax().y});
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The track is the handle's parent when there is a handle, else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get()) track = detail::ComponentCast<RectTransform>(h->parent());
    if (!track) track = detail::ComponentCast<RectTransform>(transform());
    if (!track) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(track, e.position, e.pressEventCamera, local))
        return;
    Rect r = track->rect();
    if (r.width <= 0) return;
    // On a track from -100 to 100, a pointer at 50 with no grab offset gives 150 / 200 = 0.75.
    SetNormalizedValue((local.x - grabOffset_ - r.xMin()) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) return;
    // Clears the offset of an earlier grab, so a press on the track brings the value to the
    // pointer.
    grabOffset_ = 0;
    RectTransform* h = handleRect.get();
    if (h && RectTransformUtility::RectangleContainsScreenPoint(h, e.position, e.pressEventCamera)) {
        // Grabbed by the handle: it keeps its place under the finger instead of jumping.
        Vector2 inHandle;
        RectTransformUtility::ScreenPointToLocalPointInRectangle(h, e.position, e.pressEventCamera, inHandle);
        grabOffset_ = inHandle.x - h->rect().center().x;
        return;
    }
    UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (!IsInteractable()) return;
    UpdateDrag(e);
}

}  // namespace engine
