#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class b2Body;

namespace engine {

class Collider2D;
class Physics2DSystem;
namespace physics {
class SweepNeed;
}

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

// A simulated body. Its colliders are those on its object and on descendants without a nearer body.
// Moving the transform (or a parent's) teleports the body and keeps its velocity; after each step the
// body's pose is written back to the transform. Settings made while the object is inactive are kept
// and applied when its body is made.
class Rigidbody2D : public Component {
    ZORBEL_COMPONENT(Rigidbody2D)
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);  // settings only; a copy starts at rest
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);

    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Force acts over the next step; Impulse changes the velocity at once. Dynamic bodies only.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);

    // Computed from the colliders' densities until SetMass fixes it.
    float mass() const;
    void SetMass(float mass);
    bool useAutoMass() const { return autoMass_; }
    void SetUseAutoMass(bool on);

    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool on);
    // A body that is not simulated takes no part in collisions or triggers and does not move.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool on);

    // Whether the behaviours on this body's collider objects hear OnCollisionEnter2D. Off by default:
    // most bodies' contacts interest no one, and a board has many.
    bool collisionEvents() const { return collisionEvents_; }
    void SetCollisionEvents(bool on) { collisionEvents_ = on; }

    // The body's world position as the physics engine has it.
    Vector2 position() const;
    bool IsSleeping() const;

protected:
    void EngineActivate(bool running) override;
    void EngineDestroy() override;

private:
    friend class Physics2DSystem;
    friend class Collider2D;
    friend class physics::SweepNeed;
    void CreateBody();
    void DestroyBody();
    void ApplyMass();
    void ApplyType();
    void ApplySimulated();

    float gravityScale_ = 1;
    float mass_ = 1;
    bool autoMass_ = true;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool freezeRotation_ = false;
    bool simulated_ = true;
    // Held while there is no body, handed to it when it is made.
    Vector2 velocity_{};
    float angularVelocity_ = 0;
    Physics2DSystem* system_ = nullptr;
    std::vector<Collider2D*> colliders_;
    bool childColliders_ = false;  // some collider sits on a descendant object
    std::size_t index_ = 0;

    // What a step reads of every body, and of a body in every contact, on one cache line: the body
    // (whose user data names this rigidbody), the force to add to it, and its pose after the last
    // write either way.
    alignas(64) RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    bool collisionEvents_ = false;
    Vector2 force_{};  // added in Force mode since the last step
    b2Body* body_ = nullptr;
    Vector2 lastPosition_{};
    float lastAngle_ = 0;
    std::uint64_t poseKey_ = 0;
};

}  // namespace engine
