#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class Physics2DSystem;
class ShapeSink;

// Base of the 2D collider shapes. A collider joins the body of the nearest Rigidbody2D on its object or
// an ancestor; with none it gets a static body of its own at its transform. The transform's lossy scale
// applies. A trigger collider reports OnTriggerEnter2D/Exit2D to the behaviours of both objects.
class Collider2D : public Behaviour {
public:
    Collider2D() = default;
    Collider2D(const Collider2D& o);
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    Vector2 offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    float density() const { return density_; }
    void SetDensity(float density);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The body this collider moves with, or null for a collider on its own static body.
    Rigidbody2D* attachedRigidbody() const { return rigidbody_; }
    // How many Box2D shapes it was split into (0 while out of the simulation or when its outline is
    // unusable).
    std::size_t shapeCount() const { return fixtures_.size(); }

protected:
    // Describes the shapes in this collider's local space (offset included, scale not yet applied).
    virtual void BuildShapes(ShapeSink& sink) const = 0;
    // Derived classes call this when a setting that shapes the collider changes.
    void Rebuild();

    void EngineActivate(bool running) override;
    void EngineDestroy() override;

private:
    friend class Physics2DSystem;
    friend class Rigidbody2D;
    friend class ShapeSink;
    bool WantsShapes() const;
    void Attach();
    // Leaves the simulation. The trigger pairs it was in are closed and their owed exits returned, for
    // the caller to deliver once the Box2D side is consistent again.
    [[nodiscard]] std::vector<std::function<void()>> Detach();
    void ReleaseBody();
    // Moves the shapes to another body (a Rigidbody2D appeared above it) without closing its pairs.
    void Reattach();
    void CreateFixtures();
    void DestroyFixtures();

    bool isTrigger_ = false;
    Vector2 offset_{};
    float density_ = 1;
    float friction_ = 0.4f;
    float bounciness_ = 0;

    Physics2DSystem* system_ = nullptr;
    b2Body* body_ = nullptr;  // the body its shapes are on
    bool ownBody_ = false;    // a static body of its own
    Rigidbody2D* rigidbody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    std::size_t staticIndex_ = 0;
    std::uint64_t poseKey_ = 0;            // transform chain up to the body's object when it was shaped
    Vector3 scale_{1, 1, 1};               // lossy scale when it was shaped
    std::vector<std::uint64_t> touching_;  // ids of the colliders it shares a trigger pair with
    static constexpr std::size_t kTouchingRoom = 16;
    // The behaviours on its object that hear its contacts, as they were at the object's components
    // version `hearersVersion_` (none gathered yet: 0, which no object has).
    std::vector<Behaviour*> hearers_;
    std::uint64_t hearersVersion_ = 0;
    static constexpr std::size_t kHearerRoom = 4;
    std::uint32_t pendingTouches_ = 0;  // the physics system's touches not yet delivered that name it
    bool attached_ = false;
};

// What a behaviour hears when its collider starts touching a solid one.
struct Collision2D {
    Collider2D* collider = nullptr;       // the hearer's own collider
    Collider2D* otherCollider = nullptr;  // the one it touched
    // The hearer's velocity minus the other's as they met: how hard the two came together.
    Vector2 relativeVelocity{};
};

}  // namespace engine
