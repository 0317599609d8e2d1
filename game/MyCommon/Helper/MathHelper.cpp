/*
 * Stateless arithmetic on vectors and grid cells: componentwise products and quotients, a
 * full-circle angle, a cell's neighbourhood and a centroid.
 */
#include "MyCommon/Helper/MathHelper.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Debug.h"

namespace MathHelper {
namespace {
// The order matters: GetCenterAround_GridView hands the neighbours out in this sequence.
const engine::Vector2Int AroundAssist[8] = {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// A length of 1e-5 or less gives (0, 0) instead of a division by almost nothing.
engine::Vector2 Normalised(engine::Vector2 v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1e-5f ? engine::Vector2{v.x / len, v.y / len} : engine::Vector2{};
}
}  // namespace

engine::Vector3 Mul(engine::Vector3 a, engine::Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
engine::Vector2 Mul(engine::Vector2 a, engine::Vector2 b) { return {a.x * b.x, a.y * b.y}; }

engine::Vector3 Divide(engine::Vector3 origin, float number) {
    if (origin.z == 0 || origin.x == 0 || origin.y == 0) {
        engine::Debug::LogWarning("被除数中含有0");
        return origin;
    }
    return {number / origin.x, number / origin.y, number / origin.z};
}

// acos covers only 0 to 180 degrees, so the sign of the cross product picks the side. From (0, 1)
// to (1, 0) the cross is -1 and the result 90; to (-1, 0) the cross is 1 and the result 270. A
// zero vector has dot 0 and cross 0, which also gives 270.
float RotateVector2(engine::Vector2 a, engine::Vector2 b) {
    engine::Vector2 na = Normalised(a), nb = Normalised(b);
    // Clamped: rounding can push the dot of two equal unit vectors past 1, and acos would give NaN.
    float dot = std::clamp(na.x * nb.x + na.y * nb.y, -1.f, 1.f);
    float angle = std::acos(dot) * 57.29578f;
    float cross = a.x * b.y - a.y * b.x;
    return cross < 0 ? angle : 360.f - angle;
}

std::vector<engine::Vector2Int> GetCenterAround_GridView(engine::Vector2Int center) {
    std::vector<engine::Vector2Int> out;
    out.reserve(9);
    out.push_back(center);
    for (auto off : AroundAssist) out.push_back(center + off);
    return out;
}

engine::Vector3 Gravity(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c) {
    return {(a.x + b.x + c.x) / 3.f, (a.y + b.y + c.y) / 3.f, (a.z + b.z + c.z) / 3.f};
}

}  // namespace MathHelper
