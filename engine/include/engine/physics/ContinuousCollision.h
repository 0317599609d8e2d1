#pragma once

namespace engine {

// How the physics step sweeps moving bodies against static and kinematic ones, so that none passes
// through a thin shape within one step.
enum class ContinuousCollision {
    Off,          // never: sound only where no body can move a shape's depth in one step
    On,           // every step (Box2D's default)
    WhereNeeded,  // only in steps where some body moves fast enough to pass the thinnest solid shape,
                  // and there not where a body that moved too short a way to pass one touches it
};

}  // namespace engine
