/*
 * Keeps an outline of points and hands it to the shape sink as one polygon, shifted by offset();
 * replacing the points triggers a rebuild.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "physics/ShapeSink.h"

namespace engine {

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
    points_ = std::move(points);
    Rebuild();
}

void PolygonCollider2D::BuildShapes(ShapeSink& sink) const {
    std::vector<Vector2> moved;
    moved.reserve(points_.size());
    for (Vector2 p : points_) moved.push_back(p + offset());
    sink.Polygon(moved);
}

}  // namespace engine
