#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vector2 CanvasLocalToScreen(const Canvas* canvas, const Camera* cam, Vector2 p) {
    Vector3 world = canvas && canvas->rectTransform() ? canvas->rectTransform()->TransformPoint({p.x, p.y, 0})
                                                      : Vector3{p.x, p.y, 0};
    return RectTransformUtility::WorldToScreenPoint(cam, world);
}
}  // namespace

void Image::Populate(UIDrawList& out, const UIDrawState& state) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    UIDrawCommand cmd;
    cmd.source = this;
    cmd.color = DrawColor(state);
    cmd.clipped = state.clipped;
    cmd.clip = state.clip;

    const auto& mat = materialForRendering();
    if (mat->shader() == Material::kCircleHole || mat->shader() == Material::kRectHole) {
        // The hole is given in the canvas's local units; the renderer wants pixels.
        ScreenCorners(r, state, cmd.corners);
        const Canvas* cv = canvas();
        Vector4 c = mat->GetVector("_Center");
        Vector2 centre = CanvasLocalToScreen(cv, state.camera, {c.x, c.y});
        cmd.holeCenter = centre;
        if (mat->shader() == Material::kCircleHole) {
            cmd.kind = UIDrawCommand::Kind::CircleHole;
            float radius = mat->GetFloat("_Slider");
            cmd.holeRadius = Vector2::Distance(centre, CanvasLocalToScreen(cv, state.camera, {c.x + radius, c.y}));
        } else {
            cmd.kind = UIDrawCommand::Kind::RectHole;
            float hx = mat->GetFloat("_SliderX"), hy = mat->GetFloat("_SliderY");
            cmd.holeHalfSize = {Vector2::Distance(centre, CanvasLocalToScreen(cv, state.camera, {c.x + hx, c.y})),
                                Vector2::Distance(centre, CanvasLocalToScreen(cv, state.camera, {c.x, c.y + hy}))};
        }
        out.push_back(std::move(cmd));
        return;
    }

    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.f, 1.f);
        if (f <= 0) return;
        r.width *= f;
        cmd.uv = {0, 0, f, 1};
    }
    ScreenCorners(r, state, cmd.corners);
    if (!sprite) {
        cmd.kind = UIDrawCommand::Kind::Solid;
        out.push_back(std::move(cmd));
        return;
    }
    cmd.kind = UIDrawCommand::Kind::Sprite;
    cmd.sprite = sprite;
    out.push_back(std::move(cmd));
}

}  // namespace engine
