#pragma once
#include "engine/Engine.h"

// A zone of a level that turns a coin's gravity back downward: a coin entering it keeps the size of
// its gravity scale but falls down again. Leaving the zone changes nothing.
class GravityAbs : public engine::Behaviour {
    ZORBEL_COMPONENT(GravityAbs)
  public:
    GravityAbs() = default;
    GravityAbs(const GravityAbs& o) : engine::Behaviour(o) {}
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};
