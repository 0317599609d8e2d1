/*
 * Turns an image into draw commands: a hole mask, a solid quad, a sprite quad, or up to nine parts
 * of a bordered sprite. The material is looked at first, then the fill, then the sprite and its
 * borders.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Without a canvas transform the point is taken as being in world space already.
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
    // Hole materials take precedence: the sprite, fill and borders play no part once one is set.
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
            // The radius is measured between two converted points, so canvas scale and camera are
            // included. Where one unit covers half a pixel, a radius of 100 becomes 50.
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
        // Width and texture range shrink together, so the image is cut off rather than squeezed: a
        // fill of 0.25 draws the left quarter of the rectangle with the left quarter of the
        // texture.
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
    RectInt sr = sprite->rect();
    bool bordered = border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0;
    // The size test also guards the divisions by sprite width and height further down.
    if (type != Type::Sliced || !bordered || sr.width <= 0 || sr.height <= 0) {
        out.push_back(std::move(cmd));
        return;
    }
    // Nine parts: corners kept at their size, edges stretched one way, the middle both ways. Borders
    // wider than the rectangle shrink in proportion.
    float l = border.x, b = border.y, rr = border.z, t = border.w;
    if (l + rr > r.width && l + rr > 0) {
        // Borders of 30 and 30 in a width of 40 are scaled by 40/60 to about 20 each, leaving
        // nothing for the middle.
        float k = r.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > r.height && b + t > 0) {
        float k = r.height / (b + t);
        b *= k;
        t *= k;
    }
    const float sw = static_cast<float>(sr.width), sh = static_cast<float>(sr.height);
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
    // Texture cuts use the original borders, not the shrunk ones, so a squeezed corner still shows
    // its whole artwork. A sprite 100 wide with side borders of 20 is cut at 0.2 and 0.8.
    const float us[4] = {0, border.x / sw, 1 - border.z / sw, 1};
    const float vs[4] = {0, border.y / sh, 1 - border.w / sh, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Columns and rows without area are skipped, such as the sides of a border set to 0.
            if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
            UIDrawCommand part = cmd;
            ScreenCorners(RectMinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]), state, part.corners);
            part.uv = RectMinMax(us[i], vs[j], us[i + 1], vs[j + 1]);
            out.push_back(std::move(part));
        }
}

}  // namespace engine
