#pragma once
#include <vector>

#include "engine/math/Vector.h"

// Small vector and grid helpers.
namespace MathHelper {

engine::Vector3 Mul(engine::Vector3 a, engine::Vector3 b);
engine::Vector2 Mul(engine::Vector2 a, engine::Vector2 b);
// `number` divided by each component; `origin` unchanged (with a warning) when a component is 0.
engine::Vector3 Divide(engine::Vector3 origin, float number);
// Clockwise angle from a to b in degrees, in (0, 360]: the same direction gives 360.
float RotateVector2(engine::Vector2 a, engine::Vector2 b);
// The cell first, then its eight neighbours row by row from y + 1 down, x ascending.
std::vector<engine::Vector2Int> GetCenterAround_GridView(engine::Vector2Int center);
// The centroid of a triangle.
engine::Vector3 Gravity(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c);

}  // namespace MathHelper
