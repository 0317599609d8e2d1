/*
 * Axis-aligned rectangles as plain values, in floats and in whole pixels, storing a corner and a
 * size and deriving the far edges on demand. Point tests are half-open: low edges count as inside,
 * high edges do not, so a point on an edge shared by two neighbours belongs to one of them.
 * Negative sizes are stored as given.
 */
#pragma once
#include <algorithm>
#include <ostream>

#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned rectangle from its bottom-left corner (y up, as in world and screen space).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    // Touching edges do not overlap.
    constexpr bool Overlaps(const Rect& o) const {
        // A zero-size rectangle strictly inside this one still overlaps, though it contains no
        // point.
        return o.xMax() > x && o.x < xMax() && o.yMax() > y && o.y < yMax();
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Whole pixels: columns x .. x+width-1, rows y .. y+height-1.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr RectInt() = default;
    constexpr RectInt(int x_, int y_, int w, int h) : x(x_), y(y_), width(w), height(h) {}
    // The sum must fit in an int, as signed overflow is undefined.
    constexpr int xMax() const { return x + width; }
    constexpr int yMax() const { return y + height; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr bool Contains(int px, int py) const { return px >= x && px < xMax() && py >= y && py < yMax(); }
    // The common part (empty when they do not meet).
    static constexpr RectInt Intersect(const RectInt& a, const RectInt& b) {
        int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        int x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        // {0, 0, 10, 10} and {6, 4, 10, 10} give {6, 4, 4, 6}; without the clamp, disjoint inputs
        // would give negative sizes.
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    // Compares position too, so two empty rectangles can differ; use empty() to test for no area.
    constexpr bool operator==(const RectInt&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << "(x " << r.x << ", y " << r.y << ", w " << r.width << ", h " << r.height << ")";
}
inline std::ostream& operator<<(std::ostream& o, const RectInt& r) {
    return o << "(x " << r.x << ", y " << r.y << ", w " << r.width << ", h " << r.height << ")";
}

}  // namespace engine
