/*
 * Converts collider outlines into Box2D fixtures. Circle, Polygon and Chain each map their points
 * through ToBody, reject input Box2D could not use, and pass finished shapes to Add, which creates
 * the fixture and records it in fixtures. Rejected input is logged with the owner's name, and no
 * exception is thrown. One fixture definition, filled in by the constructor, serves every shape,
 * so material and trigger settings are those the collider had at construction.
 */
#include "physics/ShapeSink.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/physics/Collider2D.h"
#include "physics/Geometry.h"

namespace engine {

ShapeSink::ShapeSink(Collider2D& collider, b2Body& body, const Transform& bodyTransform)
    : collider_(collider), body_(body), self_(*collider.transform()) {
    sameFrame_ = &bodyTransform == &self_;
    scale_ = self_.lossyScale();
    Vector3 p = bodyTransform.position();
    bodyPos_ = {p.x, p.y};
    bodyAngle_ = bodyTransform.angle() * Mathf::Deg2Rad;
    def_.isSensor = collider.isTrigger();
    def_.density = std::max(0.f, collider.density());
    def_.friction = std::max(0.f, collider.friction());
    def_.restitution = std::max(0.f, collider.bounciness());
    // Lets code that holds a fixture get back to its collider.
    def_.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
}

// In the body's own frame only scale is needed, as Box2D applies position and rotation itself.
// Otherwise the point goes to world space and back through the inverse body pose: with the body at
// (10, 0) turned 90 degrees, world point (10, 2) becomes (2, 0).
b2Vec2 ShapeSink::ToBody(Vector2 local) const {
    if (sameFrame_) return {local.x * scale_.x, local.y * scale_.y};
    Vector3 w = self_.TransformPoint({local.x, local.y, 0});
    b2Rot r(bodyAngle_);
    return b2MulT(r, b2Vec2(w.x - bodyPos_.x, w.y - bodyPos_.y));
}

void ShapeSink::Problem(const char* what) const {
    std::string owner = collider_.gameObject() ? collider_.gameObject()->name : std::string("?");
    Debug::LogError("Collider on '" + owner + "': " + what);
}

void ShapeSink::Add(const b2Shape& shape) {
    // CreateFixture clones the shape, so callers may pass a local one.
    def_.shape = &shape;
    fixtures.push_back(body_.CreateFixture(&def_));
}

void ShapeSink::Circle(Vector2 center, float radius) {
    // A circle cannot become an ellipse, so the larger axis scale wins: radius 0.5 under scale (2,
    // -3) gives 1.5.
    float r = std::fabs(radius) * std::max(std::fabs(scale_.x), std::fabs(scale_.y));
    // Written as a negated comparison so that a NaN radius is rejected too.
    if (!(r > b2_linearSlop) || !std::isfinite(r)) {
        Problem("circle radius too small, no shape made");
        return;
    }
    b2CircleShape c;
    c.m_p = ToBody(center);
    c.m_radius = r;
    Add(c);
}

void ShapeSink::Polygon(const std::vector<Vector2>& outline) {
    std::vector<b2Vec2> pts;
    pts.reserve(outline.size());
    for (Vector2 p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            Problem("polygon point is not a number, no shape made");
            return;
        }
        pts.push_back(ToBody(p));
    }
    pts = physics::CleanOutline(pts);
    if (pts.size() < 3 || std::fabs(physics::TwiceSignedArea(pts)) * 0.5f <= 1e-6f) {
        // Box2D would quietly put a 1 x 1 box in its place.
        Problem("polygon has no area, no shape made");
        return;
    }
    // Box2D wants counter-clockwise points. A mirroring scale such as (-1, 1) flips the winding,
    // so this is tested after the points are transformed.
    if (physics::TwiceSignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
    if (physics::IsConvex(pts) && static_cast<int>(pts.size()) <= b2_maxPolygonVertices) {
        b2PolygonShape poly;
        poly.Set(pts.data(), static_cast<int32>(pts.size()));
        Add(poly);
        return;
    }
    // Concave outlines, or ones with too many vertices, become one fixture per triangle. When
    // triangulation reports failure, the triangles it did produce are still used.
    std::vector<std::array<b2Vec2, 3>> tris;
    if (!physics::Triangulate(pts, tris)) Problem("polygon outline crosses itself, part of it has no shape");
    for (auto& t : tris) {
        if (!physics::UsableTriangle(t[0], t[1], t[2])) continue;
        b2PolygonShape poly;
        poly.Set(t.data(), 3);
        Add(poly);
    }
}

void ShapeSink::Chain(const std::vector<Vector2>& points) {
    std::vector<b2Vec2> pts;
    for (Vector2 p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            Problem("edge point is not a number, no shape made");
            return;
        }
        // Each point is measured against the last one kept, so short steps add up: with a slop of
        // 0.005, points at 0, 0.003 and 0.006 keep the first and third.
        b2Vec2 q = ToBody(p);
        // Box2D refuses segments shorter than its slop.
        if (pts.empty() || b2DistanceSquared(pts.back(), q) > b2_linearSlop * b2_linearSlop) pts.push_back(q);
    }
    if (pts.size() < 2) {
        Problem("edge needs two distinct points, no shape made");
        return;
    }
    // Box2D's chains collide from one side only; an edge collider stops bodies from either side, so each
    // segment is a two-sided edge of its own.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(pts[i], pts[i + 1]);
        Add(edge);
    }
}

}  // namespace engine
