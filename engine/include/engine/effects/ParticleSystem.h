#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/random/Random.h"

namespace engine {

class EffectsSystem;

// One live particle, in world space once emitted (moving the emitter leaves its particles behind).
struct Particle {
    Vector2 position;
    Vector2 velocity;
    float size = 1;
    Color color;
    float rotation = 0;  // degrees, counter-clockwise
    float age = 0;       // simulated seconds since emission
    float lifetime = 1;
};

// A component that draws the particles of the system on its object itself: the effects module's own
// drawing over the board leaves such a system out.
class ParticleDrawer {
public:
    virtual ~ParticleDrawer() = default;
};

enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
enum class ParticleShapeType { Circle, Cone };

// A point-sprite emitter. Editor fields below; the effects module simulates it after LateUpdate, in
// scaled time multiplied by `simulationSpeed`. With `playOnAwake` it starts afresh every time its
// object becomes active, and deactivating the object stops it and clears its particles.
class ParticleSystem final : public Component {
    ZORBEL_COMPONENT(ParticleSystem)
public:
    struct Burst {
        float time = 0;  // seconds into each cycle
        int count = 0;
    };
    struct Emission {
        float rateOverTime = 10;  // particles per simulated second
        std::vector<Burst> bursts;
    };
    // Circle: from a random point inside `radius`, flying away from the centre.
    // Cone: from the centre, flying along the object's +x axis within `angle` degrees either side.
    struct Shape {
        ParticleShapeType type = ParticleShapeType::Cone;
        float radius = 1;
        float angle = 25;
    };

    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float simulationSpeed = 1;
    Color startColor = Color::white();
    float startSize = 1;
    float startSpeed = 5;
    float startLifetime = 5;
    float startRotation = 0;
    Emission emission;
    Shape shape;
    float gravityModifier = 0;
    int maxParticles = 1000;
    // Each Play draws a fresh seed from the engine's shared generator, unless this is off: then every
    // Play repeats the pattern of `randomSeed`.
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    ParticleSystem();
    ParticleSystem(const ParticleSystem& o);  // the editor fields only, never live particles
    ~ParticleSystem() override;

    // Starts from the beginning of a cycle; already playing, nothing changes.
    void Play();
    void Stop(ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear();
    // Played and not yet over: not stopped, and for a one-shot system until its duration has passed
    // and its last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Still emitting or still showing particles.
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Simulated seconds into the current cycle.
    float time() const { return static_cast<float>(time_); }
    std::span<const Particle> particles() const { return particles_; }

protected:
    void EngineAwake() override;
    void EngineActivate(bool running) override;
    void EngineDestroy() override;

private:
    friend class EffectsSystem;
    void Step(float deltaSeconds, Vector2 gravity);
    void EmitBurstsBetween(double from, double to);
    void Emit(int count);

    std::vector<Particle> particles_;
    Rng rng_{0};
    double time_ = 0;
    double rateCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
};

}  // namespace engine
