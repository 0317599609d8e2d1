/*
 * Reads shape descriptions from JSON and paints them into textures on the CPU. ParseShape checks
 * each field and fills a ShapeDesc; RasterizeShape asks Sdf for the signed distance from each
 * pixel's centre to the shape's edge, turns it into coverage, mixes fill and outline, and lets
 * DrawGlyph blend a glyph on top. Distances are in pixels, negative inside, and points are
 * measured from the shape's middle with y up. MakeShapeSprite defers the painting by handing
 * RasterizeShape to the sprite as a callback.
 */
#include "engine/render/Shape.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/Glyphs.h"

namespace engine {
namespace {

// Bounds the memory too: 4096 x 4096 pixels of four bytes take 64 MiB.
constexpr int kMaxSide = 4096;

float Len(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Corners run counter-clockwise from the top, turned by angleDeg. An inner radius above 0 makes a
// star, with the odd corners on the inner radius: 5 points give 10 corners, 36 degrees apart.
std::vector<Vector2> RadialPolygon(int corners, float outer, float inner, float angleDeg) {
    std::vector<Vector2> v;
    bool star = inner > 0;
    int n = star ? corners * 2 : corners;
    for (int i = 0; i < n; ++i) {
        float a = (90.f + angleDeg) * Mathf::Deg2Rad +
                  2 * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
        float r = (star && (i % 2 == 1)) ? inner : outer;
        v.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return v;
}

// Holds a reference to the description, which therefore has to outlive it. The corners are worked
// out once here, as the distance is asked for at every pixel.
struct Sdf {
    const ShapeDesc& d;
    std::vector<Vector2> poly;
    float round = 0;  // subtracted from the polygon's distance for rounded corners

    explicit Sdf(const ShapeDesc& desc) : d(desc) {
        float hw = d.width / 2.f, hh = d.height / 2.f, r = std::min(hw, hh);
        switch (d.kind) {
            case ShapeKind::Polygon:
                // The polygon is shrunk by the rounding, and subtracting the same amount from its
                // distance grows it back with round corners. With r 50 and a radius of 10 the
                // corners sit at 40, and the rounded tips reach 50 again.
                round = std::clamp(d.cornerRadius, 0.f, r * 0.5f);
                // At least three corners, for descriptions that did not come through ParseShape
                // and its range checks.
                poly = RadialPolygon(std::max(3, d.sides), r - round, 0, d.angle);
                break;
            case ShapeKind::Star:
                round = std::clamp(d.cornerRadius, 0.f, r * 0.25f);
                poly = RadialPolygon(std::max(2, d.points), r - round,
                                     (r - round) * std::clamp(d.innerRatio, 0.05f, 1.f), d.angle);
                break;
            case ShapeKind::Arrow: {
                // The arrow points right, and angle does not turn it. With a width of 100 and a
                // headLength of 0.4 the head is 40 long and starts at x = 10. shaftWidth is a
                // share of the full height, applied here to half of it.
                float head = std::clamp(d.headLength, 0.05f, 1.f) * d.width;
                float shaft = std::clamp(d.shaftWidth, 0.05f, 1.f) * hh;
                float base = hw - head;
                poly = {{-hw, -shaft}, {base, -shaft}, {base, -hh}, {hw, 0},
                        {base, hh},    {base, shaft},  {-hw, shaft}};
                break;
            }
            default:
                break;
        }
    }

    float operator()(Vector2 p) const {
        float hw = d.width / 2.f, hh = d.height / 2.f, r = std::min(hw, hh);
        switch (d.kind) {
            case ShapeKind::Circle:
                return Len(p) - r;
            case ShapeKind::Ring: {
                // The band lies inward from the outer radius: with r 50 and a thickness of 10 it
                // covers 40 to 50. Sides of at least 1 keep r at 0.5 or more, so the clamp's
                // bounds stay in order.
                float t = std::clamp(d.thickness, 0.5f, r);
                return std::fabs(Len(p) - (r - t / 2)) - t / 2;
            }
            case ShapeKind::RoundedRect: {
                float cr = std::clamp(d.cornerRadius, 0.f, r);
                // Folds the point into one quadrant, relative to the centre of that corner's arc.
                // In 100x60 with radius 10, the point (50, 0) gives q = (10, -20) and a distance
                // of 0, and the middle gives (-40, -20) and -30.
                Vector2 q{std::fabs(p.x) - hw + cr, std::fabs(p.y) - hh + cr};
                Vector2 outside{std::max(q.x, 0.f), std::max(q.y, 0.f)};
                return Len(outside) + std::min(std::max(q.x, q.y), 0.f) - cr;
            }
            default:
                return PolygonDistance(p, poly) - round;
        }
    }
};

// Returns false every time, so a reader can report and fail in one statement. The error pointer
// may be null.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// `whole`: a count (points, sides), which a fraction cannot be.
bool ReadNumber(const nlohmann::json& j, const char* key, float& out, float lo, float hi,
                std::string* error, bool whole = false) {
    auto it = j.find(key);
    // A missing field is no error: out keeps the default it came with, and it is written only
    // after all checks pass.
    if (it == j.end()) return true;
    if (!it->is_number()) return Fail(error, std::string("field '") + key + "': expected a number");
    const double v = it->get<double>();
    // Written as "not inside" rather than "outside", so that NaN, which fails every comparison, is
    // refused as well.
    if (!(v >= lo && v <= hi))
        return Fail(error, std::string("field '") + key + "': value " + it->dump() + " is outside " +
                               std::to_string(lo) + " to " + std::to_string(hi));
    if (whole && v != std::floor(v))
        return Fail(error, std::string("field '") + key + "': value " + it->dump() + " is not a whole number");
    out = static_cast<float>(v);
    return true;
}

bool ReadColor(const nlohmann::json& j, const char* key, Color& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    std::optional<Color> c = it->is_string() ? ParseHexColor(it->get<std::string>()) : std::nullopt;
    if (!c)
        return Fail(error,
                    std::string("field '") + key + "': expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    out = *c;
    return true;
}

// A side in whole pixels.
bool ReadSide(const nlohmann::json& v, int& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // The range is tested before the cast, so the value is known to fit an int. 64.0 passes, 64.5
    // does not.
    if (!(d >= 1 && d <= kMaxSide) || d != std::floor(d)) return false;
    out = static_cast<int>(d);
    return true;
}

// The glyph over the shape's middle: its outline band first, then its strokes, each blended over.
void DrawGlyph(const ShapeDesc& d, std::vector<Color32>& px) {
    // Pixels per glyph unit: a 100x60 shape with a glyphScale of 0.4 gives 60 * 0.4 = 24.
    const float half = static_cast<float>(std::min(d.width, d.height)) * d.glyphScale;
    if (half <= 0) return;
    const float ow = d.glyphOutline.a > 0 ? d.glyphOutlineWidth : 0.f;
    const float a = -d.glyphAngle * Mathf::Deg2Rad, c = std::cos(a), sn = std::sin(a);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            Vector2 p{x + 0.5f - d.width / 2.f, y + 0.5f - d.height / 2.f};
            // Into the glyph's frame: turned back by its angle, one unit per half-size.
            Vector2 q{(c * p.x - sn * p.y) / half, (sn * p.x + c * p.y) / half};
            // Skips the distance for pixels far from the glyph. It also bounds the outline: at 24
            // pixels per unit nothing is drawn more than 36 pixels from the middle along either
            // glyph axis.
            if (std::fabs(q.x) > 1.5f || std::fabs(q.y) > 1.5f) continue;
            // Scaled back to pixels, so that the soft edge is one pixel wide whatever the glyph's
            // size.
            float dist = GlyphDistance(d.glyph, q) * half;
            float stroke = Mathf::Clamp01(0.5f - dist);
            // The glyph grown by the outline's width, the area under the strokes included. The
            // strokes' soft edges therefore blend into the outline and not into the fill.
            float edge = ow > 0 ? Mathf::Clamp01(0.5f - (dist - ow)) : 0.f;
            if (stroke <= 0 && edge <= 0) continue;
            Color32& out = px[static_cast<std::size_t>(y) * d.width + x];
            if (edge > 0) out = BlendOver(out, {d.glyphOutline.r, d.glyphOutline.g, d.glyphOutline.b, d.glyphOutline.a * edge});
            if (stroke > 0) out = BlendOver(out, {d.glyphColor.r, d.glyphColor.g, d.glyphColor.b, d.glyphColor.a * stroke});
        }
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view t) {
    // Only "#" with 6 or 8 digits gets through, so the value below fits in 32 bits.
    if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return std::nullopt;
    unsigned value = 0;
    for (char c : t.substr(1)) {
        int digit = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // The flag tells whether the last two of the digits are alpha.
    return Color::FromHex(value, t.size() == 9);
}

// Gives nullopt at the first bad field and names it in error. Keys it does not know are ignored.
std::optional<ShapeDesc> ParseShape(const nlohmann::json& j, std::string* error) {
    if (!j.is_object()) {
        Fail(error, "expected an object");
        return std::nullopt;
    }
    ShapeDesc d;
    auto kind = j.find("shape");
    if (kind == j.end() || !kind->is_string()) {
        Fail(error, "field 'shape': expected one of circle, ring, roundedRect, star, arrow, polygon");
        return std::nullopt;
    }
    const std::string k = kind->get<std::string>();
    if (k == "circle")
        d.kind = ShapeKind::Circle;
    else if (k == "ring")
        d.kind = ShapeKind::Ring;
    else if (k == "roundedRect")
        d.kind = ShapeKind::RoundedRect;
    else if (k == "star")
        d.kind = ShapeKind::Star;
    else if (k == "arrow")
        d.kind = ShapeKind::Arrow;
    else if (k == "polygon")
        d.kind = ShapeKind::Polygon;
    else {
        Fail(error, "field 'shape': unknown shape '" + k + "'");
        return std::nullopt;
    }
    auto size = j.find("size");
    if (size == j.end()) {
        Fail(error, "field 'size': missing");
        return std::nullopt;
    }
    // A single number is read into both sides, so 64 means 64x64.
    bool sizeOk = size->is_array()
                      ? (size->size() == 2 && ReadSide((*size)[0], d.width) && ReadSide((*size)[1], d.height))
                      : (ReadSide(*size, d.width) && ReadSide(*size, d.height));
    if (!sizeOk) {
        Fail(error, "field 'size': value " + size->dump() +
                        " is not a whole number or [width, height] of whole numbers, each 1 to " +
                        std::to_string(kMaxSide));
        return std::nullopt;
    }
    // ReadNumber writes floats, so these two counts pass through locals and are cast back at the
    // end. Whole numbers up to 64 are exact in a float.
    float points = static_cast<float>(d.points), sides = static_cast<float>(d.sides);
    const float big = static_cast<float>(kMaxSide);
    // The chain stops at the first failure, so a later field cannot overwrite its message.
    bool ok = ReadColor(j, "fill", d.fill, error) && ReadColor(j, "outline", d.outline, error) &&
              ReadNumber(j, "outlineWidth", d.outlineWidth, 0, big, error) &&
              ReadNumber(j, "cornerRadius", d.cornerRadius, 0, big, error) &&
              ReadNumber(j, "thickness", d.thickness, 0.5f, big, error) &&
              ReadNumber(j, "points", points, 2, 64, error, true) &&
              ReadNumber(j, "innerRatio", d.innerRatio, 0.05f, 1, error) &&
              ReadNumber(j, "sides", sides, 3, 64, error, true) &&
              ReadNumber(j, "angle", d.angle, -360, 360, error) &&
              ReadNumber(j, "shaftWidth", d.shaftWidth, 0.05f, 1, error) &&
              ReadNumber(j, "headLength", d.headLength, 0.05f, 1, error);
    ok = ok && ReadColor(j, "glyphColor", d.glyphColor, error) && ReadColor(j, "glyphOutline", d.glyphOutline, error) &&
         ReadNumber(j, "glyphOutlineWidth", d.glyphOutlineWidth, 0, big, error) &&
         ReadNumber(j, "glyphScale", d.glyphScale, 0.05f, 0.5f, error) &&
         ReadNumber(j, "glyphAngle", d.glyphAngle, -360, 360, error);
    if (!ok) return std::nullopt;
    if (auto g = j.find("glyph"); g != j.end()) {
        // Stays false when the glyph is not a string, so that case gets the same message as an
        // unknown name.
        bool known = false;
        if (g->is_string()) d.glyph = GlyphByName(g->get<std::string>(), known);
        if (!known) {
            Fail(error, "field 'glyph': expected one of coin, cross, sword, skull, hand, shield, arrow, swirl, "
                        "twinCircles, downArrow, wall, bin");
            return std::nullopt;
        }
    }
    d.points = static_cast<int>(points);
    d.sides = static_cast<int>(sides);
    return d;
}

Texture RasterizeShape(const ShapeDesc& desc) {
    ShapeDesc d = desc;
    // A description built in code may hold any size, so the copy is limited here, before buffers
    // are sized from it.
    d.width = std::clamp(d.width, 1, kMaxSide);
    d.height = std::clamp(d.height, 1, kMaxSide);
    Sdf sdf(d);
    Texture out(d.width, d.height);
    std::vector<Color32> px(static_cast<std::size_t>(d.width) * d.height);
    // A fully transparent outline counts as none, which lets the fill reach the shape's edge.
    const float ow = d.outline.a > 0 ? std::max(0.f, d.outlineWidth) : 0.f;
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            // The pixel's centre: for a width of 4 the x values are -1.5, -0.5, 0.5 and 1.5.
            Vector2 p{x + 0.5f - d.width / 2.f, y + 0.5f - d.height / 2.f};
            float dist = sdf(p);
            // Coverage falls over one pixel across the edge: 1 at a distance of -0.5, 0.5 on the
            // edge, 0 at 0.5.
            float shape = Mathf::Clamp01(0.5f - dist);
            if (shape <= 0) continue;
            // The outline takes its width from inside the shape. With a width of 3, a distance of
            // -1 is all outline, and -3 is half outline and half fill.
            float inner = ow > 0 ? Mathf::Clamp01(0.5f - (dist + ow)) : shape;
            float edge = shape - inner;
            // Premultiplied sum of the fill and the outline band, back to straight alpha.
            float fa = d.fill.a * inner, oa = d.outline.a * edge;
            float a = fa + oa;
            // Both colours can be transparent here, and the division below needs a sum above 0.
            if (a <= 0) continue;
            Color c{(d.fill.r * fa + d.outline.r * oa) / a, (d.fill.g * fa + d.outline.g * oa) / a,
                    (d.fill.b * fa + d.outline.b * oa) / a, a};
            px[static_cast<std::size_t>(y) * d.width + x] = Color32::FromColor(c);
        }
    // Comes last because it blends over the finished pixels. It is not cut to the shape, so a
    // glyph can also mark pixels the shape left empty.
    if (d.glyph != Glyph::None) DrawGlyph(d, px);
    out.SetPixels(px);
    return out;
}

std::shared_ptr<Sprite> MakeShapeSprite(const ShapeDesc& desc, std::string name) {
    // The same limits as in RasterizeShape, so the size announced now matches the texture painted
    // later. The callback captures its own copy of the description, and the caller's may be gone
    // by then.
    return Sprite::CreateDeferred(std::clamp(desc.width, 1, kMaxSide), std::clamp(desc.height, 1, kMaxSide),
                                  [desc] { return RasterizeShape(desc); }, std::move(name));
}

}  // namespace engine
