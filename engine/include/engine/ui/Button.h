#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// Raises onClick when a press is released over it without having turned into a drag.
class Button : public Selectable, public IPointerClickHandler {
    ZORBEL_COMPONENT(Button)
public:
    Button() = default;
    Button(const Button& o) : Selectable(o), onClick(o.onClick) {}

    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
