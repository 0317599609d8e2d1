#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

enum class ShapeKind { Circle, Ring, RoundedRect, Star, Arrow, Polygon };

// A pictogram drawn over a shape's middle: what kind of thing the sprite stands for.
enum class Glyph { None, Coin, Cross, Sword, Skull, Hand, Shield, Arrow, Swirl, TwinCircles, DownArrow, Wall, Bin };

// A procedural sprite, as content describes it. Sizes are in pixels of the texture it becomes; the
// shape fills its box (round shapes take the smaller side) and is centred in it.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Circle;
    int width = 64, height = 64;
    Color fill = Color::white();
    Color outline = Color::clear();
    float outlineWidth = 0;    // drawn inside the shape's edge
    float cornerRadius = 0;    // rounded rectangle, polygon and star corners
    float thickness = 8;       // ring: width of the band
    int points = 5;            // star
    float innerRatio = 0.5f;   // star: inner over outer radius
    int sides = 6;             // polygon
    float angle = 0;           // polygon and star: degrees counter-clockwise (0: a corner points up)
    float shaftWidth = 0.4f;   // arrow: shaft height over box height
    float headLength = 0.45f;  // arrow: head length over box width; the arrow points along +x
    Glyph glyph = Glyph::None;
    Color glyphColor = Color::white();
    Color glyphOutline = Color::clear();  // drawn round the glyph, outside its strokes
    float glyphOutlineWidth = 0;
    float glyphScale = 0.32f;  // the glyph's half-size over the box's smaller side
    float glyphAngle = 0;      // degrees counter-clockwise (the arrow points along +x at 0)
};

// Reads a description such as
//   {"shape": "circle", "size": [64, 64], "fill": "#FFC83D", "outline": "#FFE69A", "outlineWidth": 4}
// ("shape": circle, ring, roundedRect, star, arrow, polygon; "size": [w, h] or one number; colours
// "#RRGGBB" or "#RRGGBBAA"; "glyph": coin, cross, sword, skull, hand, shield, arrow, swirl,
// twinCircles, downArrow, wall, bin, with "glyphColor", "glyphOutline", "glyphOutlineWidth",
// "glyphScale" and "glyphAngle"). An error names the field and leaves the result empty.
std::optional<ShapeDesc> ParseShape(const nlohmann::json& j, std::string* error);

// Rasterised once, with anti-aliased edges (coverage from the distance to the outline).
Texture RasterizeShape(const ShapeDesc& desc);
std::shared_ptr<Sprite> MakeShapeSprite(const ShapeDesc& desc, std::string name = {});

// "#RRGGBB" or "#RRGGBBAA".
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace engine
