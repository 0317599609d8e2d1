/*
 * Gives a box collider one polygon around its offset, counter-clockwise from the lower left; size
 * (2, 1) reaches 1 and 0.5 from the centre.
 */
#include "engine/physics/BoxCollider2D.h"

#include "physics/ShapeSink.h"

namespace engine {

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = size;
    Rebuild();
}

void BoxCollider2D::BuildShapes(ShapeSink& sink) const {
    Vector2 h = size_ * 0.5f, o = offset();
    sink.Polygon(
        {{o.x - h.x, o.y - h.y}, {o.x + h.x, o.y - h.y}, {o.x + h.x, o.y + h.y}, {o.x - h.x, o.y + h.y}});
}

}  // namespace engine
