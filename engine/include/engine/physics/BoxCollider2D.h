#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

// An axis-aligned box in the collider's own space (it turns with the transform).
class BoxCollider2D : public Collider2D {
    ZORBEL_COMPONENT(BoxCollider2D)
public:
    BoxCollider2D() = default;
    BoxCollider2D(const BoxCollider2D& o) = default;

    Vector2 size() const { return size_; }
    void SetSize(Vector2 size);

protected:
    void BuildShapes(ShapeSink& sink) const override;

private:
    Vector2 size_{1, 1};
};

}  // namespace engine
