/*
 * Small value types for 2D and 3D vectors, integer pairs and colours, with scalar helpers and
 * stream output. Vector2 and Vector3 convert into each other implicitly, so a 3D position can go
 * straight into 2D code and back, but the trip through Vector2 resets z to 0. Binary operators
 * return new values; only the compound assignments change their left operand. Equality compares
 * components exactly, while Mathf::Approximately is the tolerant test for single floats.
 */
#pragma once
#include <cmath>
#include <ostream>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared; the limit must then be squared too.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // A length of 1e-5 or less gives the zero vector instead of dividing by almost nothing, so the
    // result is not always of unit length. {3, 4} has length 5 and gives {0.6, 0.8}.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine's own vectors
    constexpr operator Vector2() const { return {x, y}; }     // NOLINT
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr bool operator==(const Vector3&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // z counts here: {0, 0, 0} and {3, 4, 12} are 13 apart, while Vector2::Distance on the same
    // points drops z and gives 5.
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector2Int {
    int x = 0, y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const Vector2Int&) const = default;
};

// RGBA, each channel 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure yellow, so it does not compare equal to FromHex(0xFFFF00).
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    // From 0xRRGGBB (alpha 1) or 0xRRGGBBAA with `withAlpha`.
    static constexpr Color FromHex(unsigned rgb, bool withAlpha = false) {
        // The flag decides which byte is red. Without it the top byte is ignored: 0xFF8000 gives r
        // 1, g 128/255 (about 0.502), b 0.
        if (withAlpha)
            return {((rgb >> 24) & 255) / 255.f, ((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f,
                    (rgb & 255) / 255.f};
        return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, 1.f};
    }
};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 57.29578f;
// The smallest positive subnormal float, far too small to serve as a rounding tolerance by itself.
inline constexpr float Epsilon = 1.401298e-45f;
// Expects lo <= hi. A NaN fails both comparisons and comes back unchanged.
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
// t is clamped, so the result does not run past the ends: Lerp(10, 20, 1.5f) is 20.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// The tolerance is a millionth of the larger magnitude: 1000 and 1000.0005 match (limit 0.001),
// but 0 and 1e-6 do not (limit 1e-12). The Epsilon floor keeps the limit above zero, without which
// the strict comparison would call 0 and 0 different.
inline bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
}  // namespace Mathf

inline std::ostream& operator<<(std::ostream& o, Vector2 v) { return o << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& o, Vector3 v) {
    return o << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& o, Vector2Int v) { return o << "(" << v.x << ", " << v.y << ")"; }

}  // namespace engine
