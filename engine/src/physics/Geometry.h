#pragma once
// Outline helpers for cutting polygons into shapes Box2D accepts.
#include <box2d/box2d.h>

#include <array>
#include <vector>

namespace engine::physics {

// Twice the signed area; positive for a counter-clockwise outline.
float TwiceSignedArea(const std::vector<b2Vec2>& pts);
// Drops points that Box2D would weld to their neighbour and points on a straight run.
std::vector<b2Vec2> CleanOutline(const std::vector<b2Vec2>& pts);
// Counter-clockwise outline only.
bool IsConvex(const std::vector<b2Vec2>& ccw);
// Whether three points make a triangle Box2D can build (no welded corners, some area).
bool UsableTriangle(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c);
// Ear clipping of a simple counter-clockwise outline. Returns false (with the triangles found so far)
// when the outline crosses itself and no ear is left.
bool Triangulate(std::vector<b2Vec2> ccw, std::vector<std::array<b2Vec2, 3>>& out);

}  // namespace engine::physics
