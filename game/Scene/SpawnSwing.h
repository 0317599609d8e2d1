#pragma once
#include "engine/Engine.h"

// Moves the spawn point to and fro across the drop lane at a steady speed, so coins dropped at
// different moments take different roads. Frame-driven, so a run with the same inputs repeats.
class SpawnSwing : public engine::Behaviour {
    ZORBEL_COMPONENT(SpawnSwing)
  public:
    SpawnSwing() = default;
    SpawnSwing(const SpawnSwing& o) : engine::Behaviour(o), halfWidth(o.halfWidth), speed(o.speed) {}

    float halfWidth = 1.9f;  // world units either side of the centre
    float speed = 1.3f;      // world units per second

  protected:
    void FixedUpdate() override;

  private:
    float direction_ = 1;
};
