/*
 * Gives a circle collider one circle at its offset and rebuilds it when the radius changes.
 */
#include "engine/physics/CircleCollider2D.h"

#include "physics/ShapeSink.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    Rebuild();
}

void CircleCollider2D::BuildShapes(ShapeSink& sink) const { sink.Circle(offset(), radius_); }

}  // namespace engine
