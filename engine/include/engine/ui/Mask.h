#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// Clips the descendants of its object to its rectangle: they are drawn and hit only inside it.
// A Mask also draws its own object's graphic unless `showMaskGraphic` is off.
class RectMask2D : public Behaviour {
    ZORBEL_COMPONENT(RectMask2D)
public:
    RectMask2D() = default;
    RectMask2D(const RectMask2D& o) : Behaviour(o) {}
};

class Mask : public Behaviour {
    ZORBEL_COMPONENT(Mask)
public:
    Mask() = default;
    Mask(const Mask& o) : Behaviour(o), showMaskGraphic(o.showMaskGraphic) {}
    bool showMaskGraphic = true;
};

}  // namespace engine
