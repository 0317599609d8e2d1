/*
 * Turns a mask command, a coloured rectangle with a hole in it, into ordinary quads. Up to four
 * solid bands cover the area around the hole's bounding box, and a round hole adds one picture
 * that fills the corners between circle and square. The pieces start as copies of the original
 * command, so its colour carries over, and they share a clip to the area, which trims whatever
 * reaches past its edge.
 */
#include "UIDrawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace engine::detail {

namespace {

Rect Bounds(const Vector2 c[4]) { return CornersBounds(c); }

// Corner order matters: PoseOf in UISystem.cpp takes 0 to 3 as the quad's right edge vector and 0
// to 1 as its up vector.
void Quad(UIDrawCommand& cmd, const Rect& r) {
    cmd.corners[0] = {r.xMin(), r.yMin()};
    cmd.corners[1] = {r.xMin(), r.yMax()};
    cmd.corners[2] = {r.xMax(), r.yMax()};
    cmd.corners[3] = {r.xMax(), r.yMin()};
}

// White outside a circle of radius r centred in a (2r) x (2r) square, clear inside, soft edge.
std::shared_ptr<const UIBitmap> CircleCutout(int r) {
    static std::map<int, std::shared_ptr<const UIBitmap>> cache;
    auto it = cache.find(r);
    if (it != cache.end()) return it->second;
    auto b = std::make_shared<UIBitmap>();
    b->width = b->height = 2 * r;
    b->rgba.assign(static_cast<std::size_t>(b->width * b->height * 4), 255);
    // UISystem::Draw caches textures by this id, so each new picture needs its own. A radius
    // rebuilt after the cache was cleared gets a new id too.
    static std::uint64_t nextId = 1ull << 62;
    b->id = nextId++;
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x) {
            float dx = static_cast<float>(x) + 0.5f - static_cast<float>(r);
            float dy = static_cast<float>(y) + 0.5f - static_cast<float>(r);
            // Signed distance from the pixel's centre to the circle, widened to a one-pixel ramp.
            // With r = 2, pixel (0,0) lies 2.12 from the centre, so d = 0.12 and alpha is 0.62 *
            // 255 = 158; pixel (1,1) clamps to 0.
            float d = std::sqrt(dx * dx + dy * dy) - static_cast<float>(r);
            float a = std::clamp(d + 0.5f, 0.f, 1.f);
            b->rgba[static_cast<std::size_t>((y * b->width + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    // Pictures still held by draw commands survive the clearing through their shared pointers.
    if (cache.size() > 64) cache.clear();
    cache.emplace(r, b);
    return b;
}

}  // namespace

void ExpandMaskShapes(const UIDrawCommand& cmd, UIDrawList& out) {
    if (cmd.kind != UIDrawCommand::Kind::CircleHole && cmd.kind != UIDrawCommand::Kind::RectHole) {
        out.push_back(cmd);
        return;
    }
    Rect area = Bounds(cmd.corners);
    UIDrawCommand base = cmd;
    base.kind = UIDrawCommand::Kind::Solid;
    base.bitmap.reset();
    base.sprite.reset();
    // Everything outside the area is cut by a clip of the area itself.
    base.clip = cmd.clipped ? RectIntersect(cmd.clip, area) : area;
    base.clipped = true;

    Vector2 c = cmd.holeCenter;
    float r = std::ceil(cmd.holeRadius);  // the cut-out picture is whole pixels
    Vector2 half = cmd.kind == UIDrawCommand::Kind::CircleHole ? Vector2{r, r} : cmd.holeHalfSize;
    // A negative extent counts as 0, so the hole closes and the bands cover the whole area.
    half.x = std::max(0.f, half.x);
    half.y = std::max(0.f, half.y);
    Rect hole = RectMinMax(c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y);
    // Four bands around the hole's square: below, above, left, right.
    const Rect bands[4] = {
        RectMinMax(area.xMin(), area.yMin(), area.xMax(), std::max(area.yMin(), hole.yMin())),
        RectMinMax(area.xMin(), std::min(area.yMax(), hole.yMax()), area.xMax(), area.yMax()),
        RectMinMax(area.xMin(), hole.yMin(), std::max(area.xMin(), hole.xMin()), hole.yMax()),
        RectMinMax(std::min(area.xMax(), hole.xMax()), hole.yMin(), area.xMax(), hole.yMax()),
    };
    // For an area of 0 to 100 both ways and a 20 x 20 hole at (50,50), the lower band spans y 0 to
    // 40, the upper 60 to 100, and the side bands fill y 40 to 60. A hole touching or crossing an
    // edge leaves that side's band empty.
    for (const Rect& b : bands) {
        if (b.width <= 0 || b.height <= 0) continue;
        UIDrawCommand q = base;
        Quad(q, b);
        out.push_back(std::move(q));
    }
    if (cmd.kind == UIDrawCommand::Kind::CircleHole && cmd.holeRadius >= 1) {
        UIDrawCommand q = base;
        q.kind = UIDrawCommand::Kind::Bitmap;
        q.bitmap = CircleCutout(static_cast<int>(r));
        Quad(q, RectMinMax(c.x - r, c.y - r, c.x + r, c.y + r));
        out.push_back(std::move(q));
    }
}

}  // namespace engine::detail
