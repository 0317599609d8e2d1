/*
 * Prepares outlines for Box2D, which takes only convex polygons with distinct corners.
 * CleanOutline removes needless points, TwiceSignedArea shows the winding, IsConvex tells whether
 * cutting is needed, and Triangulate cuts by ear clipping. The last two expect counter-clockwise
 * input, and all the tests rest on the sign or size of Cross.
 */
#include "physics/Geometry.h"

#include <cmath>

namespace engine::physics {
namespace {
constexpr float kWeld = 0.5f * b2_linearSlop;  // Box2D merges corners closer than this
constexpr float kMinArea = 1e-6f;

// Positive when b lies to the left of the line from o to a: (0,0), (1,0), (0,1) gives 1.
float Cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) { return b2Cross(a - o, b - o); }

bool InTriangle(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
    // Inclusive of the edges, so a reflex corner touching the ear also blocks it.
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}
}  // namespace

// The unit square, counter-clockwise from (0,0), sums 0 + 1 + 1 + 0 = 2; reversed it gives -2.
float TwiceSignedArea(const std::vector<b2Vec2>& pts) {
    float a = 0;
    for (std::size_t i = 0, n = pts.size(); i < n; ++i) a += b2Cross(pts[i], pts[(i + 1) % n]);
    return a;
}

std::vector<b2Vec2> CleanOutline(const std::vector<b2Vec2>& pts) {
    std::vector<b2Vec2> out;
    for (const b2Vec2& p : pts)
        if (out.empty() || b2DistanceSquared(out.back(), p) > kWeld * kWeld) out.push_back(p);
    // The loop compares each point with the last one kept, so the closing pair, last against
    // first, needs its own test.
    if (out.size() > 1 && b2DistanceSquared(out.front(), out.back()) <= kWeld * kWeld) out.pop_back();
    // Straight runs add nothing and make zero-area ears.
    bool changed = true;
    // Removing a point gives its neighbours new lines to be measured against, so the scan restarts
    // after each removal. The result may have fewer than three points.
    while (changed && out.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const b2Vec2& prev = out[(i + out.size() - 1) % out.size()];
            const b2Vec2& next = out[(i + 1) % out.size()];
            b2Vec2 e = next - prev;
            float len = e.Length();
            // Cross divided by the length is the corner's distance from the line between its
            // neighbours. The length test catches a spike whose neighbours coincide and avoids
            // dividing by zero.
            if (len <= 0 || std::fabs(Cross(prev, out[i], next)) / len <= kWeld) {
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                break;
            }
        }
    }
    return out;
}

// A right turn or a straight corner fails, so run CleanOutline first.
bool IsConvex(const std::vector<b2Vec2>& ccw) {
    for (std::size_t i = 0, n = ccw.size(); i < n; ++i)
        if (Cross(ccw[i], ccw[(i + 1) % n], ccw[(i + 2) % n]) <= 0) return false;
    return true;
}

bool UsableTriangle(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
    float w = kWeld * kWeld;
    if (b2DistanceSquared(a, b) <= w || b2DistanceSquared(b, c) <= w || b2DistanceSquared(c, a) <= w)
        return false;
    // The absolute value accepts either winding.
    return std::fabs(Cross(a, b, c)) * 0.5f > kMinArea;
}

// Each pass cuts one corner, so n points give n - 2 triangles. The square (0,0), (1,0), (1,1),
// (0,1) first loses (0,0) as triangle (0,1), (0,0), (1,0), and the other three points form the
// second. Triangles are appended to out, and fewer than three points add none.
bool Triangulate(std::vector<b2Vec2> v, std::vector<std::array<b2Vec2, 3>>& out) {
    while (v.size() > 3) {
        std::size_t n = v.size();
        bool clipped = false;
        for (std::size_t i = 0; i < n; ++i) {
            const b2Vec2& a = v[(i + n - 1) % n];
            const b2Vec2& b = v[i];
            const b2Vec2& c = v[(i + 1) % n];
            if (Cross(a, b, c) <= 0) continue;  // reflex corner
            bool blocked = false;
            for (std::size_t j = 0; j < n && !blocked; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                const b2Vec2& p = v[j];
                // An outline may visit a point twice. The inclusive test would let such a twin
                // block the ear it touches.
                if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) || (p.x == c.x && p.y == c.y))
                    continue;
                blocked = InTriangle(p, a, b, c);
            }
            if (blocked) continue;
            // Must precede the erase, since a, b and c refer into v.
            out.push_back({a, b, c});
            v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            break;
        }
        if (!clipped) return false;
    }
    if (v.size() == 3) out.push_back({v[0], v[1], v[2]});
    return true;
}

}  // namespace engine::physics
