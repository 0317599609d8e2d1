#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics2D.h"
#include "physics/PoseKey.h"
#include "physics/ShapeSink.h"

namespace engine {

// Copies the settings only. Body, fixtures and attachment belong to the source, so the copy must
// attach by itself.
Collider2D::Collider2D(const Collider2D& o)
    : Behaviour(o),
      isTrigger_(o.isTrigger_),
      offset_(o.offset_),
      density_(o.density_),
      friction_(o.friction_),
      bounciness_(o.bounciness_) {}

Collider2D::~Collider2D() {
    // Normally gone already through EngineDestroy; a collider freed without it must not leave
    // Box2D holding a pointer to it.
    if (attached_) (void)Detach();
    // Touches are pending only within the step of the system it was last attached to.
    if (pendingTouches_) system_->ForgetTouches(*this);
}

void Collider2D::SetIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    Rebuild();
}
void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    Rebuild();
}
void Collider2D::SetDensity(float density) {
    density_ = density;
    Rebuild();
}
void Collider2D::SetFriction(float friction) {
    friction_ = friction;
    Rebuild();
}
void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = bounciness;
    Rebuild();
}

bool Collider2D::WantsShapes() const {
    return isRunning() && !IsDestroyPending() && gameObject() && gameObject()->activeInHierarchy();
}

void Collider2D::EngineActivate(bool running) {
    if (running) {
        Attach();
        return;
    }
    auto exits = Detach();
    // Delivered after Detach has finished, so a callback finds the collider already out of the
    // simulation.
    for (auto& deliver : exits) deliver();
}

void Collider2D::EngineDestroy() {
    auto exits = Detach();
    for (auto& deliver : exits) deliver();
}

void Collider2D::Attach() {
    if (attached_ || !WantsShapes()) return;
    Physics2DSystem& sys = Physics2D::system();
    if (sys.locked()) {
        sys.Unlocked([self = Ref<Collider2D>(this)] {
            if (self) self->Attach();
        });
        return;
    }
    system_ = &sys;
    Rigidbody2D* rb = GetComponentInParent<Rigidbody2D>();
    if (rb && rb->body_) {
        rigidbody_ = rb;
        body_ = rb->body_;
        ownBody_ = false;
        rb->colliders_.push_back(this);
        if (rb->transform() != transform()) {
            rb->childColliders_ = true;
            transform()->WatchPose();  // moving it alone reshapes the body
        }
    } else {
        b2BodyDef def;
        def.type = b2_staticBody;
        Vector3 p = transform()->position();
        def.position.Set(p.x, p.y);
        def.angle = transform()->angle() * Mathf::Deg2Rad;
        body_ = sys.world_->CreateBody(&def);
        ownBody_ = true;
        sys.AddStatic(this);
    }
    attached_ = true;
    // Room for the trigger pairs of a crowded board, so that a coin entering one makes none, and for
    // the behaviours that hear its touches, so that its first touch makes none either.
    touching_.reserve(kTouchingRoom);
    hearers_.reserve(kHearerRoom);
    CreateFixtures();
    if (rigidbody_) rigidbody_->ApplyMass();
}

void Collider2D::CreateFixtures() {
    const Transform* bodyTransform = rigidbody_ ? rigidbody_->transform() : transform();
    scale_ = transform()->lossyScale();
    poseKey_ = rigidbody_ ? physics::PoseKey(transform(), bodyTransform) : physics::PoseKey(transform());
    ShapeSink sink(*this, *body_, *bodyTransform);
    BuildShapes(sink);
    fixtures_ = std::move(sink.fixtures);
    system_->ShapesChanged();
}

void Collider2D::DestroyFixtures() {
    for (b2Fixture* f : fixtures_) system_->DestroyFixture(f);
    fixtures_.clear();
    system_->ShapesChanged();
}

std::vector<std::function<void()>> Collider2D::Detach() {
    std::vector<std::function<void()>> exits;
    if (!attached_) return exits;
    Physics2DSystem& sys = *system_;
    // Must come first: destroying fixtures ends their contacts, and OnContactEnd then finds the
    // pairs already closed and queues no second exit.
    exits = sys.TakeExits(*this);
    DestroyFixtures();
    ReleaseBody();
    return exits;
}

// Gives back the body this collider stood on (its own static one, or its share of a rigid body's mass).
void Collider2D::ReleaseBody() {
    Physics2DSystem& sys = *system_;
    if (ownBody_) {
        sys.RemoveStatic(this);
        sys.DestroyBody(body_);
    } else if (rigidbody_) {
        std::erase(rigidbody_->colliders_, this);
        // Runs after this collider has left the list, so its share is no longer counted.
        rigidbody_->ApplyMass();
    }
    body_ = nullptr;
    rigidbody_ = nullptr;
    ownBody_ = false;
    attached_ = false;
}

void Collider2D::Reattach() {
    if (!attached_) return;
    Physics2DSystem& sys = *system_;
    if (sys.locked()) {
        sys.Unlocked([self = Ref<Collider2D>(this)] {
            if (self) self->Reattach();
        });
        return;
    }
    // While this is set, OnContactEnd keeps emptied pairs open, so replacing fixtures does not
    // look like an exit followed by an enter.
    sys.rebuilding_ = true;
    DestroyFixtures();
    sys.rebuilding_ = false;
    ReleaseBody();
    Attach();
    sys.WakeTouching(*this);
}

void Collider2D::Rebuild() {
    if (!attached_) return;
    Physics2DSystem& sys = *system_;
    if (sys.locked()) {
        sys.Unlocked([self = Ref<Collider2D>(this)] {
            if (self) self->Rebuild();
        });
        return;
    }
    sys.rebuilding_ = true;
    DestroyFixtures();
    sys.rebuilding_ = false;
    CreateFixtures();
    if (rigidbody_) rigidbody_->ApplyMass();
    // Sleeping bodies would not have their contacts with the new fixtures updated.
    sys.WakeTouching(*this);
}

}  // namespace engine
