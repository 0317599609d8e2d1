#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// A circle; under a non-uniform scale it takes the larger of the two axes.
class CircleCollider2D : public Collider2D {
    ZORBEL_COMPONENT(CircleCollider2D)
public:
    CircleCollider2D() = default;
    CircleCollider2D(const CircleCollider2D& o) = default;

    float radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    void BuildShapes(ShapeSink& sink) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
