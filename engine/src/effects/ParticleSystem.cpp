/*
 * Emits and simulates particles over a looping or one-shot cycle. Play resets the clock, the rate
 * carry and the random generator; Step then moves and ages the live particles, drops the expired
 * ones and emits new ones from the rate and the bursts, both through Emit. playing_ and emitting_
 * are kept apart so that a one-shot system whose cycle has ended goes on playing until its last
 * particle expires.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/Runtime.h"
#include "engine/core/GameObject.h"
#include "engine/effects/EffectsSystem.h"

namespace engine {
namespace {
// Shorter cycles would make a looping system spin through thousands of wraps in one frame.
constexpr double kMinDuration = 0.05;
// Keeps 10 per second over 60 frames at exactly 10, despite the float sum landing a hair under.
constexpr double kCountEpsilon = 1e-6;
}  // namespace

ParticleSystem::ParticleSystem() = default;

// Takes over the settings only; live particles, cycle time and generator state stay with the
// source.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o),
      duration(o.duration),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      simulationSpeed(o.simulationSpeed),
      startColor(o.startColor),
      startSize(o.startSize),
      startSpeed(o.startSpeed),
      startLifetime(o.startLifetime),
      startRotation(o.startRotation),
      emission(o.emission),
      shape(o.shape),
      gravityModifier(o.gravityModifier),
      maxParticles(o.maxParticles),
      useAutoRandomSeed(o.useAutoRandomSeed),
      randomSeed(o.randomSeed) {}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::EngineAwake() {
    if (Runtime::HasCurrent()) Runtime::Current().Get<EffectsSystem>().Register(this);
}

void ParticleSystem::EngineActivate(bool running) {
    if (running) {
        if (playOnAwake) Play();
    } else {
        Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    }
}

void ParticleSystem::EngineDestroy() {
    if (!Runtime::HasCurrent()) return;
    if (auto* fx = Runtime::Current().Find<EffectsSystem>()) fx->Unregister(this);
}

// Does nothing while already playing, which includes a one-shot system whose last particles are
// still fading out.
void ParticleSystem::Play() {
    // An inactive object shows nothing; activation starts it when playOnAwake asks for it.
    if (!isRunning() || playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0;
    rateCarry_ = 0;
    auto seed = useAutoRandomSeed
                    ? static_cast<std::uint32_t>(Random::Range(0, std::numeric_limits<int>::max()))
                    : randomSeed;
    // With a fixed randomSeed each Play starts the same random sequence.
    rng_.Seed(seed);
}

void ParticleSystem::Stop(ParticleSystemStopBehavior behavior) {
    playing_ = false;
    emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
    // A system that is still emitting plays on and refills; otherwise nothing is left to play.
    if (!emitting_) playing_ = false;
}

void ParticleSystem::Emit(int count) {
    // Particles over the cap are dropped, not saved for later: with maxParticles 100 and 95 alive,
    // a request for 10 gives 5.
    int room = std::max(0, maxParticles - particleCount());
    count = std::min(count, room);
    if (count <= 0) return;
    Transform* t = transform();
    float baseAngle = t->angle();
    for (int i = 0; i < count; ++i) {
        Vector3 local;
        float dirDegrees;
        if (shape.type == ParticleShapeType::Circle) {
            dirDegrees = rng_.Range(0.f, 360.f);
            // The square root spreads particles evenly over the disc's area; a plain random radius
            // would crowd the centre. A draw of 0.25 gives half the radius, which encloses a
            // quarter of the area.
            float r = shape.radius * std::sqrt(rng_.value());
            float rad = dirDegrees * Mathf::Deg2Rad;
            local = {std::cos(rad) * r, std::sin(rad) * r, 0};
        } else {
            dirDegrees = rng_.Range(-shape.angle, shape.angle);
        }
        float worldRad = (dirDegrees + baseAngle) * Mathf::Deg2Rad;
        Particle p;
        // Position and velocity are stored in world space, so particles already emitted don't
        // follow the object when it moves or turns.
        p.position = t->TransformPoint(local);
        p.velocity = Vector2{std::cos(worldRad), std::sin(worldRad)} * startSpeed;
        p.size = startSize;
        p.color = startColor;
        p.rotation = startRotation + baseAngle;
        p.lifetime = startLifetime;
        particles_.push_back(p);
    }
}

void ParticleSystem::EmitBurstsBetween(double from, double to) {
    // Half-open [from, to): a burst at 0 fires in the first step and never twice at a cycle's seam.
    for (const Burst& b : emission.bursts)
        if (b.time >= from && b.time < to) Emit(b.count);
}

void ParticleSystem::Step(float deltaSeconds, Vector2 gravity) {
    float dt = deltaSeconds * simulationSpeed;
    // A zero or negative simulationSpeed freezes movement, ageing and emission alike.
    if (dt <= 0) return;

    Vector2 accel = gravity * gravityModifier;
    for (Particle& p : particles_) {
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Expiry comes before emission, which frees room under maxParticles and leaves new particles
    // unmoved until the next step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (emitting_) {
        double cycle = std::max(static_cast<double>(duration), kMinDuration);
        double remaining = dt;
        // Splits a step at cycle ends. With a cycle of 1, time_ at 0.9 and dt 0.3, a looping
        // system runs 0.9 to 1.0, wraps, then runs 0 to 0.2.
        while (remaining > 0 && emitting_) {
            double segment = std::min(remaining, cycle - time_);
            double end = time_ + segment;
            // The tolerance keeps rounding from leaving a sliver of a cycle as a segment of its
            // own.
            bool cycleEnds = end >= cycle - 1e-9;
            // Carries the fraction between steps: at rate 10 and 0.016 seconds a step adds 0.16,
            // so the seventh reaches 1.12, emits one and keeps 0.12.
            rateCarry_ += static_cast<double>(emission.rateOverTime) * segment;
            auto n = static_cast<int>(std::floor(rateCarry_ + kCountEpsilon));
            // May leave the carry slightly below zero when the epsilon rounded it up, so the total
            // count stays right.
            rateCarry_ -= n;
            Emit(n);
            // The last step of a one-shot system takes bursts set at its very end too.
            EmitBurstsBetween(time_, cycleEnds && !loop ? std::nextafter(cycle, cycle + 1) : end);
            remaining -= segment;
            if (!cycleEnds) {
                time_ = end;
            } else if (loop) {
                time_ = 0;
            } else {
                time_ = cycle;
                // Also ends the loop, discarding whatever remains of the step.
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace engine
