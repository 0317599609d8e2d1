#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// An open line through its points (a chain of segments); it has no inside.
class EdgeCollider2D : public Collider2D {
    ZORBEL_COMPONENT(EdgeCollider2D)
public:
    EdgeCollider2D() = default;
    EdgeCollider2D(const EdgeCollider2D& o) = default;

    const std::vector<Vector2>& points() const { return points_; }
    void SetPoints(std::vector<Vector2> points);

protected:
    void BuildShapes(ShapeSink& sink) const override;

private:
    std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace engine
