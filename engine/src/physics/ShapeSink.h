#pragma once
#include <box2d/box2d.h>

#include <vector>

#include "engine/math/Vector.h"

namespace engine {

class Collider2D;
class Transform;

// Turns a collider's shapes, given in its own space, into fixtures on the body it rides on: the
// lossy scale is applied and, for a collider below its body's object, the pose relative to that body.
class ShapeSink {
  public:
    // `bodyTransform` is the transform the body follows (the collider's own for a body of its own).
    ShapeSink(Collider2D& collider, b2Body& body, const Transform& bodyTransform);

    void Circle(Vector2 center, float radius);
    // A closed outline in either winding.
    void Polygon(const std::vector<Vector2>& outline);
    // An open line.
    void Chain(const std::vector<Vector2>& points);

    std::vector<b2Fixture*> fixtures;

  private:
    b2Vec2 ToBody(Vector2 local) const;
    void Add(const b2Shape& shape);
    void Problem(const char* what) const;

    Collider2D& collider_;
    b2Body& body_;
    const Transform& self_;
    bool sameFrame_;
    Vector3 scale_;
    Vector2 bodyPos_;
    float bodyAngle_;
    b2FixtureDef def_;
};

}  // namespace engine
