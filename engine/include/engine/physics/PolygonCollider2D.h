#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// A simple polygon given by its outline, in either winding. Convex outlines of up to eight corners make
// one shape; larger or concave ones are cut into triangles.
class PolygonCollider2D : public Collider2D {
    ZORBEL_COMPONENT(PolygonCollider2D)
public:
    PolygonCollider2D() = default;
    PolygonCollider2D(const PolygonCollider2D& o) = default;

    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(ShapeSink& sink) const override;

private:
    // A unit square, as a fresh polygon shows before it is given an outline.
    std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace engine
