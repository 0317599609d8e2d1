#pragma once
// The pictograms a shape can carry, as signed distances (negative inside) in the glyph's own frame:
// the glyph fills [-1, 1] on both axes, y up.
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/Shape.h"

namespace engine {

float GlyphDistance(Glyph glyph, Vector2 p);
// Signed distance to a simple polygon (negative inside), shared with the shapes.
float PolygonDistance(Vector2 p, const std::vector<Vector2>& v);
// The glyph's name in content ("coin", "twinCircles"), Glyph::None for a name it does not know.
Glyph GlyphByName(const std::string& name, bool& known);

}  // namespace engine
