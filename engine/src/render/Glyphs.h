#pragma once
// The pictograms a shape can carry, as signed distances (negative inside) in the glyph's own frame:
// the glyph fills [-1, 1] on both axes, y up.
#include "engine/math/Vector.h"
#include "engine/render/Shape.h"

namespace engine {

float GlyphDistance(Glyph glyph, Vector2 p);
// The glyph's name in content ("coin", "twinCircles"), Glyph::None for a name it does not know.
Glyph GlyphByName(const std::string& name, bool& known);

}  // namespace engine
