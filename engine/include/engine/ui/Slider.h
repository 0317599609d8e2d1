#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A value between minValue and maxValue, left to right. onValueChanged fires on every change of
// the value, whether the player moved it or code set it. The fill rectangle's right anchor and the
// handle's anchors follow the value.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
    ZORBEL_COMPONENT(Slider)
public:
    Slider() = default;
    Slider(const Slider& o);
    void OnCloned(const CloneMap& map) override;

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool on);

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    float Clean(float v) const;
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    float grabOffset_ = 0;  // where on the handle it was grabbed, in the slider's local units
};

}  // namespace engine
