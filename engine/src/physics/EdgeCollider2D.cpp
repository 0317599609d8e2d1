/*
 * Builds an open or closed run of edges as one chain, shifting each point by the offset first; new
 * points trigger a rebuild.
 */
#include "engine/physics/EdgeCollider2D.h"

#include "physics/ShapeSink.h"

namespace engine {

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    Rebuild();
}

void EdgeCollider2D::BuildShapes(ShapeSink& sink) const {
    std::vector<Vector2> moved;
    moved.reserve(points_.size());
    for (Vector2 p : points_) moved.push_back(p + offset());
    sink.Chain(moved);
}

}  // namespace engine
