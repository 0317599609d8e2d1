// A raw Box2D copy of the engine's physics world: the same bodies, shapes, friction, restitution,
// density, sensors, filters, damping, gravity scale and bullet flags, at the same poses and velocities.
// Benchmarks step it beside the engine to compare like with like.
#pragma once
#include <box2d/box2d.h>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Box2DTwin {
public:
    explicit Box2DTwin(const b2World& source) : world_(source.GetGravity()) {
        world_.SetContactListener(&listener_);
        world_.SetContinuousPhysics(source.GetContinuousPhysics());
        world_.SetAllowSleeping(source.GetAllowSleeping());
        for (const b2Body* b = source.GetBodyList(); b; b = b->GetNext()) {
            b2BodyDef def;
            def.type = b->GetType();
            def.position = b->GetPosition();
            def.angle = b->GetAngle();
            def.linearVelocity = b->GetLinearVelocity();
            def.angularVelocity = b->GetAngularVelocity();
            def.linearDamping = b->GetLinearDamping();
            def.angularDamping = b->GetAngularDamping();
            def.allowSleep = b->IsSleepingAllowed();
            def.awake = b->IsAwake();
            def.fixedRotation = b->IsFixedRotation();
            def.bullet = b->IsBullet();
            def.enabled = b->IsEnabled();
            def.gravityScale = b->GetGravityScale();
            b2Body* copy = world_.CreateBody(&def);
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.restitutionThreshold = f->GetRestitutionThreshold();
                fd.density = f->GetDensity();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                copy->CreateFixture(&fd);
            }
            copy->SetMassData(&MassOf(b));
            twins_[b] = copy;
        }
    }

    // Steps as the engine does, and drains the sensor contacts it recorded, as the engine's listener does.
    void Step(float dt, int velocityIterations, int positionIterations) {
        world_.Step(dt, velocityIterations, positionIterations);
        events_ += listener_.count;
        listener_.count = 0;
    }
    // Follows the engine removing bodies: drops the copies of those no longer in `live`.
    void RemoveMissing(const std::unordered_set<const b2Body*>& live) {
        for (auto it = twins_.begin(); it != twins_.end();) {
            if (live.count(it->first)) {
                ++it;
                continue;
            }
            world_.DestroyBody(it->second);
            it = twins_.erase(it);
        }
    }
    std::size_t bodyCount() const { return static_cast<std::size_t>(world_.GetBodyCount()); }
    b2World& world() { return world_; }
    std::size_t sensorEvents() const { return events_; }

private:
    static const b2MassData& MassOf(const b2Body* b) {
        static b2MassData m;
        b->GetMassData(&m);
        return m;
    }
    struct Listener : b2ContactListener {
        std::size_t count = 0;
        void BeginContact(b2Contact* c) override {
            if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++count;
        }
        void EndContact(b2Contact* c) override {
            if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++count;
        }
    };
    b2World world_;
    Listener listener_;
    std::unordered_map<const b2Body*, b2Body*> twins_;
    std::size_t events_ = 0;
};
