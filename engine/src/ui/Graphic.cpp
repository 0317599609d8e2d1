/*
 * Supplies what UI graphics share: finding their canvas, choosing a material, and producing a
 * solid quad. Populate turns the rectangle into screen corners and adds one draw command with the
 * inherited alpha and clip.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return detail::ComponentCast<RectTransform>(transform()); }

// The search starts at the graphic's own object and skips inactive canvases.
Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

const std::shared_ptr<Material>& Graphic::materialForRendering() const {
    // One default material is shared by all graphics without their own, so changing it would
    // affect each of them.
    static const std::shared_ptr<Material> defaultMaterial = Material::Create();
    return material ? material : defaultMaterial;
}

void Graphic::ScreenCorners(const Rect& r, const UIDrawState& state, Vector2 out[4]) const {
    // Corners run lower left, upper left, upper right, lower right.
    const Vector3 local[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0},
                              {r.xMax(), r.yMin(), 0}};
    for (int i = 0; i < 4; ++i)
        out[i] = RectTransformUtility::WorldToScreenPoint(state.camera, transform()->TransformPoint(local[i]));
}

Color Graphic::DrawColor(const UIDrawState& state) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * state.alpha};
}

void Graphic::Populate(UIDrawList& out, const UIDrawState& state) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    UIDrawCommand cmd;
    cmd.kind = UIDrawCommand::Kind::Solid;
    cmd.source = this;
    ScreenCorners(rt->rect(), state, cmd.corners);
    cmd.color = DrawColor(state);
    cmd.clipped = state.clipped;
    cmd.clip = state.clip;
    out.push_back(std::move(cmd));
}

}  // namespace engine
