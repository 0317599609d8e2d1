#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

// How an award zone looks: its own colour, or gold while a play runs and the zone pays more than the
// others, so the player sees where to aim.
class AwardZoneLook : public engine::Behaviour {
    ZORBEL_COMPONENT(AwardZoneLook)
  public:
    AwardZoneLook() = default;
    AwardZoneLook(const AwardZoneLook& o)
        : engine::Behaviour(o), baseColor(o.baseColor), highColor(o.highColor) {}

    engine::Color baseColor = engine::Color::white();
    engine::Color highColor = engine::Color::FromHex(0xE0A526);

    void Show(bool high);
};
