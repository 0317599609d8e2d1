#pragma once
// Decides, step by step, whether Box2D's swept collision is needed: whether any moving body could pass
// through the thinnest solid shape of the world within the coming step.
#include <box2d/box2d.h>

#include <vector>

namespace engine {

class Rigidbody2D;

namespace physics {

// Half the thinnest cross-section of a shape, Box2D's skin included.
float HalfThickness(const b2Shape& shape);
// The farthest a shape reaches from `centre`, in its body's frame (how far rotation can carry it).
float Reach(const b2Shape& shape, b2Vec2 centre);

class SweepNeed {
  public:
    // The shapes or bodies of the world changed: measure them again before the next decision.
    void Invalidate() { stale_ = true; }
    // Whether a body of `world` could pass the thinnest solid shape in a step of `dt`. `bodies` are the
    // simulated ones; the Force each holds for the step is taken into account (and handed over: it is
    // spent by this step).
    bool Needed(const b2World& world, const std::vector<Rigidbody2D*>& bodies, float dt);

    // Within a swept step, after the discrete solve: a body that moved less than this (its turn counted
    // at moverReach) cannot have passed any solid, so its contacts need no sweep.
    float spareTravel() const { return spareTravel_; }
    float moverReach() const { return moverReach_; }

    // What the last measure found (for tests): half the thinnest solid and moving shapes.
    float thinnestSolid() const { return thinnestSolid_; }
    float thinnestMover() const { return thinnestMover_; }

  private:
    void Measure(const b2World& world);
    bool stale_ = true;
    float thinnestSolid_ = 0, thinnestMover_ = 0;
    float solidReach_ = 0, moverReach_ = 0;  // how far a rotating body's shapes sit from its centre
    float spareTravel_ = 0;
};

}  // namespace physics
}  // namespace engine
