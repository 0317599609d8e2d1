#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Watched.h"
#include "engine/math/Vector.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawList.h"

namespace engine {

class Camera;
class Canvas;

// What a graphic needs to know while it is drawn.
struct UIDrawState {
    const Canvas* canvas = nullptr;
    const Camera* camera = nullptr;  // none for overlay canvases
    float alpha = 1;                 // the canvas groups above it
    bool clipped = false;
    Rect clip;
};

// Anything the toolkit draws: a rectangle of its RectTransform in a colour. Graphics draw in
// hierarchy order (a later sibling over an earlier one) and are hit by pointer raycasts when
// `raycastTarget` is set.
class Graphic : public Behaviour {
public:
    Graphic() = default;
    Graphic(const Graphic& o)
        : Behaviour(o), color(o.color), raycastTarget(o.raycastTarget), material(o.material) {}

    Color color = Color::white();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;  // none: the default shader

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
    const std::shared_ptr<Material>& materialForRendering() const;

    // The controls' state tint, multiplied into the colour when drawn.
    Color tint() const { return tint_; }
    void SetTint(Color c) {
        if (tint_ == c) return;
        tint_ = c;
        detail::LookChanged();  // a control whose target this is puts its own tint back
    }

    virtual void Populate(UIDrawList& out, const UIDrawState& state) const;
    // A finer test than the rectangle (none by default).
    virtual bool IsRaycastLocationValid(Vector2 /*screenPoint*/, const Camera* /*cam*/) const { return true; }

    // Screen-space corners of a rectangle in this graphic's local space.
    void ScreenCorners(const Rect& local, const UIDrawState& state, Vector2 out[4]) const;
    Color DrawColor(const UIDrawState& state) const;

private:
    Color tint_ = Color::white();
};

}  // namespace engine
