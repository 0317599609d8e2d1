/*
 * Holds the drawing front that the backends share, and a backend that draws into a texture in
 * memory. The public calls convert world coordinates to screen pixels with y up, cut source
 * rectangles to the texture and keep the clip stack; then they pass the work to the backend's
 * ClearTarget, DrawQuad, DrawFill and ApplyClip, which deal in screen pixels only. The software
 * backend tests pixel centres within the current clip and blends the colours over what is there.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Debug.h"
#include "engine/render/Sprite.h"

namespace engine {

// --- shared front ------------------------------------------------------------------------------

void Renderer::BeginFrame(Color background) {
    // Clips left over from the last frame are dropped before clearing, so none of them can limit
    // the new frame.
    clips_.clear();
    ApplyClip(nullptr);
    ClearTarget(background);
}

// The view's centre lands in the middle of the target. With a 540 by 960 target, 100 pixels per
// unit and the centre at (0, 0), world (1, 2) becomes (370, 680).
Vector2 Renderer::WorldToScreen(Vector2 world) const {
    Vector2Int s = size();
    return {(world.x - view_.center.x) * view_.pixelsPerUnit + s.x / 2.f,
            (world.y - view_.center.y) * view_.pixelsPerUnit + s.y / 2.f};
}

void Renderer::DrawTexture(const Texture& texture, const RectInt* source, Vector2 center, Vector2 size,
                           float angle, Color tint, Space space) {
    if (texture.width() == 0) return;
    RectInt whole{0, 0, texture.width(), texture.height()};
    // Only the source is cut to the texture, not the quad, so the texels that remain are stretched
    // over the full size.
    RectInt src = source ? RectInt::Intersect(*source, whole) : whole;
    if (src.empty()) return;
    if (space == Space::World) {
        center = WorldToScreen(center);
        size = size * view_.pixelsPerUnit;
    }
    DrawQuad(texture, src, center, size, angle, tint);
}

void Renderer::DrawSprite(const Sprite& sprite, Vector2 center, Vector2 size, float angle, Color tint,
                          Space space) {
    if (!sprite.texture()) return;
    RectInt r = sprite.rect();
    DrawTexture(*sprite.texture(), &r, center, size, angle, tint, space);
}

void Renderer::FillRect(const Rect& rect, Color color, Space space) {
    Rect r = rect;
    if (space == Space::World) {
        Vector2 a = WorldToScreen({rect.x, rect.y});
        r = {a.x, a.y, rect.width * view_.pixelsPerUnit, rect.height * view_.pixelsPerUnit};
    }
    if (r.width <= 0 || r.height <= 0) return;
    DrawFill(r, color);
}

void Renderer::PushClip(const RectInt& screenRect) {
    // A nested clip can only shrink the one around it: pushing 50 to 150 inside 0 to 100 leaves 50
    // to 100.
    RectInt r = clips_.empty() ? screenRect : RectInt::Intersect(clips_.back(), screenRect);
    // Rectangles that do not meet are stored as an empty clip. It still takes its place on the
    // stack, so each PopClip matches its PushClip.
    if (r.width < 0 || r.height < 0) r = {r.x, r.y, 0, 0};
    clips_.push_back(r);
    ApplyClip(&clips_.back());
}

void Renderer::PopClip() {
    if (clips_.empty()) {
        Debug::LogError("Renderer.PopClip: no clip rectangle to pop");
        return;
    }
    clips_.pop_back();
    // Null means no clip at all, unlike an empty rectangle, which hides everything.
    ApplyClip(clips_.empty() ? nullptr : &clips_.back());
}

// --- software backend --------------------------------------------------------------------------

namespace {

// Bilinear sample of the texels of `src` (clamped to that rectangle), at texel coordinates.
Color SampleRect(const Texture& t, const RectInt& src, float fx, float fy) {
    // Texel centres lie at half coordinates. At fx 2.5 the sample is texel 2 alone; at 3.0 it is
    // halfway between texels 2 and 3.
    fx -= 0.5f;
    fy -= 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    auto at = [&](int x, int y) {
        // Clamped to the source rectangle and not to the texture, so neighbouring images in a
        // shared texture do not bleed in at the edges.
        x = std::clamp(x, src.x, src.xMax() - 1);
        y = std::clamp(y, src.y, src.yMax() - 1);
        return t.data()[static_cast<std::size_t>(y) * t.width() + x];
    };
    Color32 a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
    auto mix = [&](std::uint8_t p, std::uint8_t q, std::uint8_t r, std::uint8_t s) {
        return ((p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty) * (1.f / 255.f);
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}

}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height) : target_(width, height) { clip_ = Bounds(); }

RectInt SoftwareRenderer::Bounds() const { return {0, 0, target_.width(), target_.height()}; }

void SoftwareRenderer::ClearTarget(Color background) { target_.Fill(Color32::FromColor(background)); }

void SoftwareRenderer::ApplyClip(const RectInt* clip) {
    // clip_ never reaches outside the target. DrawQuad and DrawFill rely on this, as they index
    // the pixels without another check.
    clip_ = clip ? RectInt::Intersect(*clip, Bounds()) : Bounds();
}

void SoftwareRenderer::DrawQuad(const Texture& texture, const RectInt& source, Vector2 center, Vector2 size,
                                float angle, Color tint) {
    float hx = std::fabs(size.x) / 2, hy = std::fabs(size.y) / 2;
    // Written as a negation so that a NaN size is refused along with zero.
    if (!(hx > 0 && hy > 0) || tint.a <= 0) return;
    float rad = angle * Mathf::Deg2Rad, c = std::cos(rad), s = std::sin(rad);
    // Half the sides of the upright box around the turned quad. Half sizes 10 and 5 turned by 90
    // degrees give 5 and 10.
    float ex = std::fabs(c) * hx + std::fabs(s) * hy, ey = std::fabs(s) * hx + std::fabs(c) * hy;
    RectInt box{static_cast<int>(std::floor(center.x - ex)), static_cast<int>(std::floor(center.y - ey)), 0,
                0};
    box.width = static_cast<int>(std::ceil(center.x + ex)) - box.x;
    box.height = static_cast<int>(std::ceil(center.y + ey)) - box.y;
    box = RectInt::Intersect(box, clip_);
    if (box.empty()) return;
    Color32* px = target_.pixels_.data();
    const int w = target_.width();
    for (int y = box.y; y < box.yMax(); ++y) {
        float py = y + 0.5f - center.y;
        for (int x = box.x; x < box.xMax(); ++x) {
            float pxf = x + 0.5f - center.x;
            // Into the quad's own frame (turned back by the angle).
            float lx = c * pxf + s * py, ly = -s * pxf + c * py;
            // The low edges count as inside and the high ones do not, so upright quads that share
            // an edge do not both paint a pixel centre lying on it.
            if (lx < -hx || lx >= hx || ly < -hy || ly >= hy) continue;
            // Divides by the signed size, which is how a negative size mirrors the image: with
            // size.x at -20, lx -10 gives u 1 instead of 0.
            float u = lx / size.x + 0.5f, v = ly / size.y + 0.5f;
            Color t = SampleRect(texture, source, source.x + u * source.width, source.y + v * source.height);
            t = {t.r * tint.r, t.g * tint.g, t.b * tint.b, t.a * tint.a};
            if (t.a <= 0) continue;
            Color32& d = px[static_cast<std::size_t>(y) * w + x];
            d = BlendOver(d, t);
        }
    }
    target_.Touch();
}

void SoftwareRenderer::DrawFill(const Rect& rect, Color color) {
    if (color.a <= 0) return;
    // The pixels whose centres lie inside the rectangle.
    int x0 = static_cast<int>(std::ceil(rect.x - 0.5f)), y0 = static_cast<int>(std::ceil(rect.y - 0.5f));
    int x1 = static_cast<int>(std::ceil(rect.xMax() - 0.5f)),
        y1 = static_cast<int>(std::ceil(rect.yMax() - 0.5f));
    RectInt box = RectInt::Intersect({x0, y0, x1 - x0, y1 - y0}, clip_);
    if (box.empty()) return;
    Color32* px = target_.pixels_.data();
    const int w = target_.width();
    for (int y = box.y; y < box.yMax(); ++y)
        for (int x = box.x; x < box.xMax(); ++x) {
            Color32& d = px[static_cast<std::size_t>(y) * w + x];
            d = BlendOver(d, color);
        }
    target_.Touch();
}

}  // namespace engine
