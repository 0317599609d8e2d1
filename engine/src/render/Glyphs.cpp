/*
 * Draws each pictogram as a formula: small distance functions for circles, strokes, boxes and
 * polygons are joined with Union and carved with Cut. GlyphDistance picks the formula for a glyph
 * and evaluates it at one point, holding no state between calls. To turn or shift a part, the
 * point is moved the opposite way before it is measured. GlyphByName maps content names to the
 * glyphs.
 */
#include "render/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace engine {
namespace {

float Len(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float Circle(Vector2 p, Vector2 c, float r) { return Len(p - c) - r; }
// The stroke is centred on the circle: r 0.45 with t 0.17 covers radii 0.365 to 0.535.
float Ring(Vector2 p, Vector2 c, float r, float t) { return std::fabs(Len(p - c) - r) - t / 2; }
// A stroke from a to b with round ends.
float Capsule(Vector2 p, Vector2 a, Vector2 b, float r) {
    Vector2 pa = p - a, ba = b - a;
    // How far along the stroke the nearest point lies, 0 at a and 1 at b; the clamp makes the
    // round ends. a and b must differ, or this divides zero by zero.
    float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
    return Len(pa - ba * h) - r;
}
// A stroke along a circle from angle `from` counter-clockwise to `to` (degrees), with round ends.
float Arc(Vector2 p, Vector2 c, float r, float from, float to, float t) {
    Vector2 q = p - c;
    // atan2 gives -180 to 180, so the loops bring the angle into [from, from + 360) to compare it
    // with `to`. For an arc from 20 to 270, -100 becomes 260 and lies on the stroke, while 0
    // becomes 360 and falls in the gap, where the nearer end cap counts.
    float a = std::atan2(q.y, q.x) * Mathf::Rad2Deg;
    while (a < from) a += 360;
    while (a >= from + 360) a -= 360;
    if (a <= to) return std::fabs(Len(q) - r) - t / 2;
    auto end = [&](float deg) {
        float k = deg * Mathf::Deg2Rad;
        return Len(q - Vector2{r * std::cos(k), r * std::sin(k)}) - t / 2;
    };
    return std::min(end(from), end(to));
}
// Measures to a box shrunk by `round`, then grows the result by it, which rounds the corners.
// `out` serves points outside the core, the min term those inside. At the centre of half size
// (0.42, 0.08) with round 0.05, q is (-0.37, -0.03), giving -0.03 - 0.05 = -0.08. Keep `round`
// within the smaller half size.
float Box(Vector2 p, Vector2 c, Vector2 half, float round = 0) {
    Vector2 q{std::fabs(p.x - c.x) - half.x + round, std::fabs(p.y - c.y) - half.y + round};
    Vector2 out{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return Len(out) + std::min(std::max(q.x, q.y), 0.f) - round;
}
float Polygon(Vector2 p, std::initializer_list<Vector2> points) { return PolygonDistance(p, std::vector<Vector2>(points)); }
// Turns the point counter-clockwise, so the shape measured with it appears turned clockwise.
Vector2 Turn(Vector2 p, float degrees) {
    float a = degrees * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}
// The sign is exact, but where parts overlap the depth inside can come out smaller than the true
// one.
float Union(std::initializer_list<float> d) { return std::min(d); }
// Inside the hole -hole is positive and wins: d -0.5 and hole -0.1 give 0.1, outside.
float Cut(float d, float hole) { return std::max(d, -hole); }

// An arrow along +x.
float RightArrow(Vector2 p) {
    return Polygon(p, {{-0.8f, -0.2f}, {0.05f, -0.2f}, {0.05f, -0.55f}, {0.85f, 0}, {0.05f, 0.55f},
                       {0.05f, 0.2f}, {-0.8f, 0.2f}});
}

float Spiral(Vector2 p) {
    // r = b * angle, for two and a half turns out to r 0.85.
    const float turns = 2.5f, b = 0.85f / (turns * 2 * Mathf::PI), t = 0.16f;
    float r = Len(p), a = std::atan2(p.y, p.x);
    // The spiral's angle grows from 0, so a negative one would stand for a negative radius.
    if (a < 0) a += 2 * Mathf::PI;
    float best = 1e9f;
    // Each k is one more winding crossing this direction. Straight up, the angles are 0.5, 2.5 and
    // 4.5 pi; the next, 6.5 pi, is past the end at 5 pi. Windings lie 0.34 apart, so a stroke of
    // 0.16 leaves a gap of 0.18. The distance is taken along the radius, which is close to the
    // true one but not equal.
    for (int k = 0; k <= 3; ++k) {
        float along = a + 2 * Mathf::PI * static_cast<float>(k);
        if (along > turns * 2 * Mathf::PI) break;
        best = std::min(best, std::fabs(r - b * along));
    }
    // The outer end is rounded off by a cap.
    Vector2 end{0.85f * std::cos(turns * 2 * Mathf::PI), 0.85f * std::sin(turns * 2 * Mathf::PI)};
    return std::min(best - t / 2, Circle(p, end, t / 2));
}

}  // namespace

// Finds the nearest edge by squared distance, with one root at the end, and gets the sign by
// counting edges crossed by a ray towards +x. Either winding works. It needs at least one point,
// and neighbouring points must differ, or the edge division is zero by zero.
float PolygonDistance(Vector2 p, const std::vector<Vector2>& v) {
    float d = Vector2::Dot(p - v[0], p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vector2 e = v[j] - v[i], w = p - v[i];
        float t = Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
        Vector2 b = w - e * t;
        d = std::min(d, Vector2::Dot(b, b));
        // The half-open height test counts a vertex level with p once, not twice. For the square
        // (0,0), (2,0), (2,2), (0,2) and p (1,1), the right edge flips the sign and the left one
        // does not, so the result is -1.
        bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float GlyphDistance(Glyph glyph, Vector2 p) {
    switch (glyph) {
        case Glyph::Coin:
            // The dollar sign: an S of two arcs and a bar through it.
            return Union({Arc(p, {0, 0.3f}, 0.32f, 20, 270, 0.18f), Arc(p, {0, -0.3f}, 0.32f, -160, 90, 0.18f),
                          Capsule(p, {0, -0.88f}, {0, 0.88f}, 0.07f)});
        case Glyph::Cross:
            return Union({Capsule(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.17f),
                          Capsule(p, {-0.62f, 0.62f}, {0.62f, -0.62f}, 0.17f)});
        case Glyph::Sword: {
            Vector2 q = Turn(p, 45);  // drawn upright, shown leaning to the right
            return Union({Polygon(q, {{-0.13f, -0.2f}, {0.13f, -0.2f}, {0.13f, 0.68f}, {0, 0.95f}, {-0.13f, 0.68f}}),
                          Box(q, {0, -0.3f}, {0.42f, 0.08f}, 0.05f), Capsule(q, {0, -0.35f}, {0, -0.72f}, 0.08f),
                          Circle(q, {0, -0.84f}, 0.13f)});
        }
        case Glyph::Skull: {
            float head = Union({Circle(p, {0, 0.18f}, 0.66f), Box(p, {0, -0.5f}, {0.36f, 0.3f}, 0.08f)});
            // The two tooth gaps reach down to -0.82, past the jaw's edge at -0.8, so they are
            // open at the bottom.
            float holes = Union({Circle(p, {-0.27f, 0.12f}, 0.17f), Circle(p, {0.27f, 0.12f}, 0.17f),
                                 Polygon(p, {{0, -0.1f}, {0.09f, -0.3f}, {-0.09f, -0.3f}}),
                                 Box(p, {-0.12f, -0.66f}, {0.025f, 0.16f}), Box(p, {0.12f, -0.66f}, {0.025f, 0.16f})});
            return Cut(head, holes);
        }
        case Glyph::Hand:
            return Union({Box(p, {0.04f, -0.35f}, {0.4f, 0.42f}, 0.16f),
                          Capsule(p, {-0.26f, -0.1f}, {-0.26f, 0.55f}, 0.1f),
                          Capsule(p, {-0.04f, -0.1f}, {-0.04f, 0.8f}, 0.1f),
                          Capsule(p, {0.18f, -0.1f}, {0.18f, 0.72f}, 0.1f),
                          Capsule(p, {0.38f, -0.15f}, {0.38f, 0.48f}, 0.09f),
                          Capsule(p, {-0.3f, -0.4f}, {-0.72f, 0.05f}, 0.11f)});
        case Glyph::Shield: {
            float outer = Polygon(p, {{-0.72f, 0.8f}, {0.72f, 0.8f}, {0.72f, 0.12f}, {0, -0.9f}, {-0.72f, 0.12f}});
            // Used twice: cut from the outline to leave the rim, then filled again. The box below
            // removes x from -0.5 to 0, so the right half stays filled.
            float inner = Polygon(p, {{-0.5f, 0.6f}, {0.5f, 0.6f}, {0.5f, 0.15f}, {0, -0.6f}, {-0.5f, 0.15f}});
            // A rim and a filled middle half, so it reads as a shield and not a plain blot.
            return Union({Cut(outer, inner), Cut(inner, Box(p, {-0.25f, 0}, {0.25f, 1}))});
        }
        case Glyph::Arrow:
            return RightArrow(p);
        case Glyph::Swirl:
            return Spiral(p);
        case Glyph::TwinCircles:
            return Union({Ring(p, {-0.33f, 0}, 0.45f, 0.17f), Ring(p, {0.33f, 0}, 0.45f, 0.17f)});
        case Glyph::DownArrow:
            // The shift lifts the arrow by 0.15, which puts its tip at -0.7, just clear of the bar
            // whose top is at -0.77.
            return Union({RightArrow(Turn(p + Vector2{0, -0.15f}, 90)),
                          Capsule(p, {-0.62f, -0.86f}, {0.62f, -0.86f}, 0.09f)});
        case Glyph::Wall:
            // The middle course is offset by half a brick, with short bricks closing its ends.
            return Union({Box(p, {-0.43f, 0.5f}, {0.38f, 0.18f}, 0.04f), Box(p, {0.43f, 0.5f}, {0.38f, 0.18f}, 0.04f),
                          Box(p, {0, 0}, {0.38f, 0.18f}, 0.04f), Box(p, {-0.66f, 0}, {0.17f, 0.18f}, 0.04f),
                          Box(p, {0.66f, 0}, {0.17f, 0.18f}, 0.04f), Box(p, {-0.43f, -0.5f}, {0.38f, 0.18f}, 0.04f),
                          Box(p, {0.43f, -0.5f}, {0.38f, 0.18f}, 0.04f)});
        case Glyph::Bin: {
            float body = Polygon(p, {{-0.58f, 0.42f}, {0.58f, 0.42f}, {0.46f, -0.9f}, {-0.46f, -0.9f}});
            float slats = Union({Box(p, {-0.22f, -0.25f}, {0.05f, 0.48f}), Box(p, {0.02f, -0.25f}, {0.05f, 0.48f}),
                                 Box(p, {0.26f, -0.25f}, {0.05f, 0.48f})});
            // The hole is cut from the handle before the lid joins, because it overlaps the lid's
            // top and would notch it.
            return Union({Cut(body, slats), Box(p, {0, 0.58f}, {0.75f, 0.08f}, 0.04f),
                          Cut(Box(p, {0, 0.72f}, {0.24f, 0.14f}, 0.06f), Box(p, {0, 0.68f}, {0.13f, 0.06f}))});
        }
        case Glyph::None:
            break;
    }
    // No glyph: so far outside that no point counts as covered.
    return 1e9f;
}

// Matches the exact spelling, case included. `known` tells the valid name "none" from an unknown
// one, since both return Glyph::None.
Glyph GlyphByName(const std::string& name, bool& known) {
    static const std::pair<const char*, Glyph> names[] = {
        {"none", Glyph::None},     {"coin", Glyph::Coin},         {"cross", Glyph::Cross},
        {"sword", Glyph::Sword},   {"skull", Glyph::Skull},       {"hand", Glyph::Hand},
        {"shield", Glyph::Shield}, {"arrow", Glyph::Arrow},       {"swirl", Glyph::Swirl},
        {"twinCircles", Glyph::TwinCircles}, {"downArrow", Glyph::DownArrow}, {"wall", Glyph::Wall}, {"bin", Glyph::Bin}};
    for (const auto& [n, g] : names)
        if (name == n) {
            known = true;
            return g;
        }
    known = false;
    return Glyph::None;
}

}  // namespace engine
