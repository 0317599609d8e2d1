#include "physics/SweepNeed.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/Rigidbody2D.h"

namespace engine::physics {

namespace {
constexpr float kNone = std::numeric_limits<float>::infinity();
}

float HalfThickness(const b2Shape& shape) {
    if (shape.GetType() == b2Shape::e_circle) return shape.m_radius;
    if (shape.GetType() != b2Shape::e_polygon) return shape.m_radius;  // edges and chains: their skin alone
    // The narrowest width of a convex polygon is across one of its edges.
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    float width = kNone;
    for (int i = 0; i < poly.m_count; ++i) {
        float deepest = 0;
        for (int j = 0; j < poly.m_count; ++j)
            deepest = std::max(deepest, b2Dot(poly.m_vertices[i] - poly.m_vertices[j], poly.m_normals[i]));
        width = std::min(width, deepest);
    }
    return width / 2 + poly.m_radius;
}

float Reach(const b2Shape& shape, b2Vec2 centre) {
    // The rounded skin turns with the core, so the core's farthest point is how far rotation carries it.
    switch (shape.GetType()) {
        case b2Shape::e_circle:
            return (static_cast<const b2CircleShape&>(shape).m_p - centre).Length();
        case b2Shape::e_polygon: {
            const auto& poly = static_cast<const b2PolygonShape&>(shape);
            float far = 0;
            for (int i = 0; i < poly.m_count; ++i) far = std::max(far, (poly.m_vertices[i] - centre).Length());
            return far;
        }
        case b2Shape::e_edge: {
            const auto& edge = static_cast<const b2EdgeShape&>(shape);
            return std::max((edge.m_vertex1 - centre).Length(), (edge.m_vertex2 - centre).Length());
        }
        case b2Shape::e_chain: {
            const auto& chain = static_cast<const b2ChainShape&>(shape);
            float far = 0;
            for (int i = 0; i < chain.m_count; ++i) far = std::max(far, (chain.m_vertices[i] - centre).Length());
            return far;
        }
        default:
            return 0;
    }
}

void SweepNeed::Measure(const b2World& world) {
    thinnestSolid_ = thinnestMover_ = kNone;
    solidReach_ = moverReach_ = 0;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        const bool moving = b->GetType() == b2_dynamicBody;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            // Box2D never sweeps against a sensor: a trigger has no thickness to pass.
            if (f->IsSensor()) continue;
            float& thinnest = moving ? thinnestMover_ : thinnestSolid_;
            thinnest = std::min(thinnest, HalfThickness(*f->GetShape()));
            if (b->GetType() == b2_staticBody) continue;
            float& reach = moving ? moverReach_ : solidReach_;
            reach = std::max(reach, Reach(*f->GetShape(), b->GetLocalCenter()));
        }
    }
    stale_ = false;
}

bool SweepNeed::Needed(const b2World& world, const std::vector<Rigidbody2D*>& bodies, float dt) {
    if (stale_) Measure(world);
    const b2Vec2 gravity = world.GetGravity();
    // The fastest any moving body can go in this step: its velocity once the step has added gravity and
    // the forces it holds. A contact that throws a body faster still is caught after the solve
    // (Physics2DSystem::CheckSolvedContact), which then sweeps the step after all.
    // The movers' speeds are compared squared, with one root for the fastest (the same float).
    float moverSquared = 0, spin = 0, solid = 0;
    for (Rigidbody2D* rb : bodies) {
        const b2Vec2 force(rb->force_.x, rb->force_.y);
        rb->force_ = {};
        const b2Body* b = rb->body_;
        if (!b || !b->IsEnabled()) continue;
        if (b->GetType() == b2_dynamicBody) {
            const float mass = b->GetMass();
            b2Vec2 accel = b->GetGravityScale() * gravity;
            if (mass > 0) accel += (1 / mass) * force;
            moverSquared = std::max(moverSquared, (b->GetLinearVelocity() + dt * accel).LengthSquared());
            spin = std::max(spin, std::fabs(b->GetAngularVelocity()));
        } else if (b->GetType() == b2_kinematicBody) {
            solid = std::max(solid,
                             b->GetLinearVelocity().Length() + std::fabs(b->GetAngularVelocity()) * solidReach_);
        }
    }
    // Without the sweep a body is pushed back out on the side it came from as long as it stops short of
    // the solid's middle: its own half thickness and the solid's, less the overlap Box2D lets stand.
    const float mover = b2Sqrt(moverSquared);
    const float travel = dt * (mover + spin * moverReach_ + solid);
    spareTravel_ = thinnestMover_ + thinnestSolid_ - b2_linearSlop - dt * solid;
    return travel + b2_linearSlop >= thinnestMover_ + thinnestSolid_;
}

}  // namespace engine::physics
