/*
 * Keeps a component's physics settings in its own fields and mirrors them onto a Box2D body that
 * lives from CreateBody to DestroyBody. Most setters write the field first and then the body if
 * there is one, so a value set without a body is picked up by the next CreateBody. Box2D refuses
 * structural changes while its world is locked, so those methods queue themselves through Unlocked
 * with a Ref and look at the current state when they run. Trigger exits are delivered last, once
 * the body's state is settled.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "physics/PoseKey.h"

namespace engine {
namespace {
b2BodyType ToB2(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}
// Box2D replaces a mass of zero or less with 1, so SetMass stops at this floor instead: SetMass(0)
// gives 0.0001.
constexpr float kMinMass = 1e-4f;
}  // namespace

// Copies settings alone. The body, the collider list and the velocities are left out, so a copy
// shares no Box2D state and gets its own body when it is activated.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o),
      gravityScale_(o.gravityScale_),
      mass_(o.mass_),
      autoMass_(o.autoMass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      freezeRotation_(o.freezeRotation_),
      simulated_(o.simulated_),
      bodyType_(o.bodyType_),
      collisionEvents_(o.collisionEvents_) {}

Rigidbody2D::~Rigidbody2D() {
    if (body_) DestroyBody();
}

void Rigidbody2D::EngineActivate(bool running) {
    if (running) {
        CreateBody();
        return;
    }
    // The object went inactive (a Rigidbody2D has no enabled flag of its own): its colliders leave with
    // it. A rigidbody removed from a live object is handled when it is destroyed.
    if (gameObject() && !gameObject()->activeInHierarchy() && body_) DestroyBody();
}

void Rigidbody2D::EngineDestroy() {
    if (!body_) return;
    // Taken before DestroyBody empties colliders_. Each Ref is tested again below because exit
    // callbacks run in between.
    std::vector<Ref<Collider2D>> stay(colliders_.begin(), colliders_.end());
    DestroyBody();
    // Colliders left on a live object fall back to a body further up, or a static one.
    for (auto& c : stay)
        if (c) c->Attach();
}

// Builds the body from the stored fields and the transform's world pose, then takes over running
// colliders whose nearest rigidbody upwards is this one. A second call does nothing while a body
// exists.
void Rigidbody2D::CreateBody() {
    if (body_) return;
    Physics2DSystem& sys = Physics2D::system();
    if (sys.locked()) {
        sys.Unlocked([self = Ref<Rigidbody2D>(this)] {
            // The component may have been destroyed or stopped by the time this runs.
            if (self && self->isRunning()) self->CreateBody();
        });
        return;
    }
    system_ = &sys;
    Transform* t = transform();
    b2BodyDef def;
    def.type = ToB2(bodyType_);
    Vector3 p = t->position();
    def.position.Set(p.x, p.y);
    def.angle = t->angle() * Mathf::Deg2Rad;
    def.linearVelocity = physics::ToB2(velocity_);
    def.angularVelocity = freezeRotation_ ? 0.f : angularVelocity_ * Mathf::Deg2Rad;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = freezeRotation_;
    def.enabled = simulated_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    body_ = sys.world_->CreateBody(&def);
    sys.AddBody(this);
    // The body now matches the transform, so this key and the pose below are the baseline for
    // noticing later changes. lastAngle_ is in radians, as Box2D has it.
    poseKey_ = physics::PoseKey(t);
    lastPosition_ = {def.position.x, def.position.y};
    lastAngle_ = def.angle;
    // Colliders already running below this object move onto the new body.
    for (Collider2D* c : GetComponentsInChildren<Collider2D>())
        if (c->attached_ && c->rigidbody_ != this && c->GetComponentInParent<Rigidbody2D>() == this)
            c->Reattach();
    // Has to follow the colliders: Box2D sums the mass from the fixtures on the body.
    ApplyMass();
}

void Rigidbody2D::DestroyBody() {
    Physics2DSystem& sys = *system_;
    if (sys.locked()) {
        // Only reachable if game code ran inside the step; keep Box2D consistent and let the step end.
        sys.Unlocked([self = Ref<Rigidbody2D>(this)] {
            if (self && self->body_) self->DestroyBody();
        });
        return;
    }
    std::vector<std::function<void()>> exits;
    // A copy, so the loop holds even if detaching a collider edits colliders_.
    auto cols = colliders_;
    for (Collider2D* c : cols) {
        auto e = c->Detach();
        exits.insert(exits.end(), e.begin(), e.end());
    }
    colliders_.clear();
    childColliders_ = false;
    // Saved while the body still exists, so a later CreateBody resumes with the same motion.
    velocity_ = physics::FromB2(body_->GetLinearVelocity());
    angularVelocity_ = body_->GetAngularVelocity() * Mathf::Rad2Deg;
    sys.RemoveBody(this);
    sys.DestroyBody(body_);
    body_ = nullptr;
    // Callbacks run after body_ is cleared, so game code called here finds the rigidbody already
    // without a body.
    for (auto& deliver : exits) deliver();
}

void Rigidbody2D::ApplyMass() {
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic) return;
    if (system_->locked()) {
        system_->Unlocked([self = Ref<Rigidbody2D>(this)] {
            if (self) self->ApplyMass();
        });
        return;
    }
    // Start from the fixtures' own mass; otherwise a second call would scale figures that were
    // already scaled.
    body_->ResetMassData();
    if (autoMass_) return;
    b2MassData md;
    body_->GetMassData(&md);
    // Box2D gives inertia about the body's origin, so the centre's share is removed, the rest
    // scaled by the mass ratio, and the share added back for the new mass. With mass 2, centre (1,
    // 0) and I 5, a mass_ of 4 gives 5 - 2 = 3, then 3 * 2 = 6, then 6 + 4 = 10.
    float c2 = b2Dot(md.center, md.center);
    float aboutCenter = md.I - md.mass * c2;
    float inertia = md.mass > 0 ? aboutCenter * (mass_ / md.mass) : 0;
    md.mass = mass_;
    md.I = inertia + mass_ * c2;
    body_->SetMassData(&md);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (bodyType_ == type) return;
    bodyType_ = type;
    ApplyType();
}

void Rigidbody2D::ApplyType() {
    if (!body_) return;
    if (system_->locked()) {
        system_->Unlocked([self = Ref<Rigidbody2D>(this)] {
            if (self) self->ApplyType();
        });
        return;
    }
    // Dynamic to Kinematic and back within one locked step queues two calls; both find the type
    // unchanged and leave the contacts alone.
    if (body_->GetType() == ToB2(bodyType_)) return;
    system_->ShapesChanged();
    // Box2D drops the body's contacts here; the trigger pairs stay open until the next step says
    // whether they still touch.
    system_->rebuilding_ = true;
    body_->SetType(ToB2(bodyType_));
    system_->rebuilding_ = false;
    // SetType recomputes the mass from the fixtures, which would lose a mass set by hand.
    ApplyMass();
    for (Collider2D* c : colliders_) system_->WakeTouching(*c);
}

Vector2 Rigidbody2D::velocity() const {
    return body_ ? physics::FromB2(body_->GetLinearVelocity()) : velocity_;
}

void Rigidbody2D::SetVelocity(Vector2 v) {
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(physics::ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    // With rotation frozen the value is stored but not passed on, and angularVelocity() still
    // reports the body's own.
    if (body_ && !freezeRotation_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (!body_ || bodyType_ != RigidbodyType2D::Dynamic || !simulated_) return;
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(physics::ToB2(force), true);
    else {
        body_->ApplyForceToCenter(physics::ToB2(force), true);
        // Summed for SweepNeed::Needed, which adds it to the predicted speed and clears it. An
        // impulse needs no such record, since it is already in the body's velocity.
        force_ += force;
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (!body_) return;
    body_->SetGravityScale(scale);
    // A resting body must notice that its gravity changed.
    if (bodyType_ == RigidbodyType2D::Dynamic) body_->SetAwake(true);
}

float Rigidbody2D::mass() const {
    if (body_ && bodyType_ == RigidbodyType2D::Dynamic) return body_->GetMass();
    // An automatic mass comes from the fixtures of a dynamic body; without one there is nothing to
    // report but 0.
    return autoMass_ ? 0.f : mass_;
}

void Rigidbody2D::SetMass(float mass) {
    mass_ = std::max(mass, kMinMass);
    autoMass_ = false;
    ApplyMass();
}

void Rigidbody2D::SetUseAutoMass(bool on) {
    autoMass_ = on;
    ApplyMass();
}

void Rigidbody2D::SetDrag(float drag) {
    drag_ = std::max(0.f, drag);
    if (body_) body_->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = std::max(0.f, drag);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::SetFreezeRotation(bool on) {
    freezeRotation_ = on;
    if (!body_) return;
    if (system_->locked()) {
        system_->Unlocked([self = Ref<Rigidbody2D>(this)] {
            // Passes the field and not the captured argument, so the latest of several calls in a
            // step wins.
            if (self) self->SetFreezeRotation(self->freezeRotation_);
        });
        return;
    }
    body_->SetFixedRotation(on);
    // Changing fixed rotation makes Box2D reset the mass data, so a mass set by hand is put back.
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool on) {
    if (simulated_ == on) return;
    simulated_ = on;
    ApplySimulated();
}

void Rigidbody2D::ApplySimulated() {
    if (!body_) return;
    if (system_->locked()) {
        system_->Unlocked([self = Ref<Rigidbody2D>(this)] {
            if (self) self->ApplySimulated();
        });
        return;
    }
    // Switched off and on again before the queue ran: nothing to do, and no exits are sent.
    if (body_->IsEnabled() == simulated_) return;
    system_->ShapesChanged();
    if (simulated_) {
        body_->SetEnabled(true);
        return;
    }
    // Out of the simulation counts as leaving every trigger it is in.
    std::vector<std::function<void()>> exits;
    for (Collider2D* c : colliders_) {
        auto e = system_->TakeExits(*c);
        exits.insert(exits.end(), e.begin(), e.end());
    }
    // Disabling destroys the body's contacts, so the exits are collected before it and delivered
    // after it, when callbacks see the body already out.
    body_->SetEnabled(false);
    for (auto& deliver : exits) deliver();
}

Vector2 Rigidbody2D::position() const {
    if (body_) return physics::FromB2(body_->GetPosition());
    Vector3 p = transform()->position();
    return {p.x, p.y};
}

bool Rigidbody2D::IsSleeping() const { return body_ && !body_->IsAwake(); }

}  // namespace engine
