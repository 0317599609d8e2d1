/*
 * Parses JSON shape descriptions, rasterizes them into textures and checks single pixels, bounding
 * boxes and pixel counts against geometry worked out by hand. Most tests go through one helper
 * that joins the parse and raster steps; the refusal tests call the parser or the sprite file
 * loader directly and look for the faulty field in the message. Pixel y grows upward throughout,
 * so a larger y is nearer the top of the shape. The glyph tests further down count bright pixels
 * by half instead of naming exact ones.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Shape.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

using namespace engine;

namespace {

class RenderShape : public ::testing::Test {
  protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
};

// A refused description fails the test with the parser's message but does not stop it: the empty
// texture returned then keeps the missing result from being dereferenced.
Texture Raster(const std::string& json) {
    std::string error;
    auto d = ParseShape(nlohmann::json::parse(json), &error);
    EXPECT_TRUE(d) << error;
    return d ? RasterizeShape(*d) : Texture();
}

// The sampled pixels pin the shape's form and the box pins its extent, so a shape that is right in
// the middle but shifted or clipped still fails.
struct ShapeCase {
    const char* name;
    const char* json;
    std::vector<Vector2Int> filled;  // opaque, in the fill colour
    std::vector<Vector2Int> empty;   // fully transparent
    RectInt box;                     // of every pixel with any coverage, to a pixel
};

TEST_F(RenderShape, ShapesCoverTheirOutlineAndNothingElse) {
    // Samples are chosen by distance from the centre. For the ring, size 32 and thickness 6 leave
    // a band from 10 to 16 px out: pixel (16, 2) has its centre 13.5 px below the middle and is
    // filled, while (16, 8) is 7.5 px below it and falls in the hole.
    const ShapeCase cases[] = {
        {"circle",
         R"({"shape": "circle", "size": 32, "fill": "#FF0000"})",
         {{16, 16}, {1, 16}, {16, 30}},
         {{0, 0}, {31, 31}, {3, 3}},
         {0, 0, 32, 32}},
        {"ring",
         R"({"shape": "ring", "size": 32, "thickness": 6, "fill": "#FF0000"})",
         {{16, 2}, {29, 16}},
         {{16, 16}, {16, 8}, {0, 0}},
         {0, 0, 32, 32}},
        {"rounded rectangle",
         R"({"shape": "roundedRect", "size": [40, 20], "cornerRadius": 8, "fill": "#FF0000"})",
         {{20, 10}, {20, 0}, {0, 10}, {39, 10}},
         {{0, 0}, {39, 19}},
         {0, 0, 40, 20}},
        // Five points, one straight up; the notch between the top two arms is empty.
        {"star",
         R"({"shape": "star", "size": 64, "points": 5, "innerRatio": 0.4, "fill": "#FF0000"})",
         {{32, 32}, {32, 56}, {8, 40}},
         {{15, 55}, {32, 4}, {0, 0}},
         {1, 6, 62, 58}},
        // Points along +x: tip at the right middle, shaft at the left middle, head wider than the shaft.
        {"arrow",
         R"({"shape": "arrow", "size": [64, 32], "fill": "#FF0000"})",
         {{61, 16}, {2, 16}, {37, 3}},
         {{2, 3}, {60, 28}, {60, 3}},
         {0, 0, 64, 32}},
        // A hexagon with a corner up: flat sides left and right.
        {"hexagon",
         R"({"shape": "polygon", "sides": 6, "size": 64, "fill": "#FF0000"})",
         {{32, 32}, {32, 60}, {6, 32}},
         {{2, 32}, {0, 0}, {63, 63}},
         {4, 0, 56, 64}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Texture t = Raster(c.json);
        // The parentheses round the colour are needed: the preprocessor would otherwise split the
        // macro's arguments at the commas inside the braces.
        for (Vector2Int p : c.filled) EXPECT_EQ(t.GetPixel(p.x, p.y), (Color32{255, 0, 0, 255})) << p;
        for (Vector2Int p : c.empty) EXPECT_EQ(t.GetPixel(p.x, p.y).a, 0) << p;
        // Any coverage counts here, so a faint rim pixel can widen the box by one; hence the
        // tolerance of 1 on each side below.
        RectInt box = test::BoundingBox(t, [](Color32 p) { return p.a > 0; });
        EXPECT_NEAR(box.x, c.box.x, 1) << box;
        EXPECT_NEAR(box.y, c.box.y, 1) << box;
        EXPECT_NEAR(box.width, c.box.width, 1) << box;
        EXPECT_NEAR(box.height, c.box.height, 1) << box;
    }
}

TEST_F(RenderShape, OutlineIsDrawnInsideTheEdgeAndEdgesAreSmooth) {
    Texture t = Raster(
        R"({"shape": "circle", "size": 64, "fill": "#0000FF", "outline": "#FF0000", "outlineWidth": 6})");
    EXPECT_EQ(t.GetPixel(32, 32), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(t.GetPixel(32, 61), (Color32{255, 0, 0, 255}));  // 3.5 px inside the edge
    EXPECT_EQ(t.GetPixel(2, 32), (Color32{255, 0, 0, 255}));
    int partial = 0;
    for (Color32 p : t.GetPixels()) partial += (p.a > 0 && p.a < 255);
    EXPECT_GT(partial, 40);  // a smooth rim all round, not a stair-stepped one
}

TEST_F(RenderShape, HalfTransparentColoursAndTheSizeCarryOver) {
    // The colour must come back as written, with alpha 0x80 beside it: red, green and blue are not
    // multiplied by the alpha.
    Texture t = Raster(R"({"shape": "roundedRect", "size": [10, 6], "fill": "#11223380"})");
    EXPECT_EQ(t.width(), 10);
    EXPECT_EQ(t.height(), 6);
    EXPECT_EQ(t.GetPixel(5, 3), (Color32{0x11, 0x22, 0x33, 0x80}));
}

TEST_F(RenderShape, BadDescriptionsNameTheField) {
    struct Bad {
        const char* json;
        const char* fragment;
    };
    // Each text is valid JSON, so the refusal comes from ParseShape and not from an exception in
    // the JSON parser.
    const Bad cases[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"size": 10})", "field 'shape'"},
        {R"({"shape": "blob", "size": 10})", "unknown shape 'blob'"},
        {R"({"shape": "circle"})", "field 'size': missing"},
        {R"({"shape": "circle", "size": 0})", "field 'size'"},
        {R"({"shape": "circle", "size": [10]})", "field 'size'"},
        {R"({"shape": "circle", "size": 100000})", "field 'size'"},
        {R"({"shape": "circle", "size": 10, "fill": "red"})", "field 'fill'"},
        {R"({"shape": "circle", "size": 10, "outline": "#12345"})", "field 'outline'"},
        {R"({"shape": "star", "size": 10, "points": 1})", "field 'points'"},
        {R"({"shape": "circle", "size": 10, "outlineWidth": "wide"})",
         "field 'outlineWidth': expected a number"},
    };
    for (const Bad& b : cases) {
        // A fresh string per case, so a message left by the case before cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(ParseShape(nlohmann::json::parse(b.json), &error)) << b.json;
        EXPECT_NE(error.find(b.fragment), std::string::npos) << b.json << " gave: " << error;
    }
}

TEST_F(RenderShape, SpriteFilesLoadShapesAndRefuseOtherKinds) {
    test::ScratchFolder dir;
    std::string path = dir.file("peg.json");
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(path) << R"({"shape": "circle", "size": [24, 24], "fill": "#C9D3E8"})";
    auto sprite = LoadSpriteFile(path);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name(), "peg");
    EXPECT_EQ(sprite->rect(), (RectInt{0, 0, 24, 24}));
    EXPECT_EQ(sprite->texture()->GetPixel(12, 12), (Color32{0xC9, 0xD3, 0xE8, 255}));

    // Capturing starts after the good load, so the count of 3 at the end covers just the three
    // refusals that follow.
    test::LogCapture log;
    std::string broken = dir.file("broken.json");
    std::ofstream(broken) << R"({"shape": "circle", "size": [24, 24], "fill": 7})";
    EXPECT_FALSE(LoadSpriteFile(broken));
    EXPECT_TRUE(log.Contains(LogType::Error, "broken.json: field 'fill'"));
    EXPECT_FALSE(LoadSpriteFile(dir.file("notes.txt")));
    EXPECT_FALSE(LoadSpriteFile(dir.file("absent.png")));
    EXPECT_EQ(log.Count(LogType::Error), 3);
}

}  // namespace

namespace {

// The columns and rows of a glyph's white strokes over a dark disc.
struct Ink {
    // Every inked pixel adds one to total, one to left or right and one to top or bottom. In a 96
    // px texture columns 0 to 47 are left and 48 to 95 are right.
    int left = 0, right = 0, top = 0, bottom = 0, total = 0;
};
Ink GlyphInk(const Texture& t) {
    Ink ink;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x) {
            Color32 p = t.GetPixel(x, y);
            // All three channels must reach 230, which shuts out the dark fill #203050 (32, 48,
            // 80) and the darker blends along a stroke's edge.
            if (p.r < 230 || p.g < 230 || p.b < 230) continue;
            ++ink.total;
            (x < t.width() / 2 ? ink.left : ink.right) += 1;
            (y < t.height() / 2 ? ink.bottom : ink.top) += 1;
        }
    return ink;
}

TEST(RenderGlyph, EveryGlyphDrawsWhiteStrokesInsideTheShapeAndAnUnknownOneIsRefused) {
    for (const char* g : {"coin", "cross", "sword", "skull", "hand", "shield", "arrow", "swirl", "twinCircles",
                          "downArrow", "wall", "bin"}) {
        SCOPED_TRACE(g);
        const std::string json =
            std::string(R"({"shape": "circle", "size": 96, "fill": "#203050", "glyph": ")") + g + "\"}";
        Ink ink = GlyphInk(Raster(json));
        // A real picture: a good part of the disc, and never all of it.
        EXPECT_GT(ink.total, 400);
        // A disc 96 px across covers about 7,238 px, so the two bounds ask for roughly 6 to 55
        // percent of it in strokes.
        EXPECT_LT(ink.total, 4000);
    }
    std::string error;
    EXPECT_FALSE(ParseShape(nlohmann::json::parse(R"({"shape": "circle", "size": 9, "glyph": "moon"})"), &error));
    EXPECT_NE(error.find("glyph"), std::string::npos);
    EXPECT_FALSE(ParseShape(nlohmann::json::parse(R"({"shape": "circle", "size": 9, "glyphScale": 3})"), &error));
    EXPECT_NE(error.find("glyphScale"), std::string::npos);
}

TEST(RenderGlyph, AnArrowPointsWhereItsAngleSays) {
    // The head is the wide end: more ink on its side.
    auto arrow = [](int angle) {
        // Angles run counterclockwise from the right: 0 points right, 90 up and 180 left.
        return GlyphInk(Raster(R"({"shape": "circle", "size": 96, "fill": "#203050", "glyph": "arrow", "glyphAngle": )" +
                               std::to_string(angle) + "}"));
    };
    Ink right = arrow(0), left = arrow(180), up = arrow(90);
    EXPECT_GT(right.right, right.left * 1.3);
    EXPECT_GT(left.left, left.right * 1.3);
    EXPECT_GT(up.top, up.bottom * 1.3);
    Ink down = GlyphInk(Raster(R"({"shape": "circle", "size": 96, "fill": "#203050", "glyph": "downArrow"})"));
    EXPECT_GT(down.bottom, down.top);
}

TEST(RenderGlyph, TheGlyphOutlineRingsTheStrokes) {
    // Body and glyph are both white here, so dark pixels can come from the glyph's outline alone.
    Texture t = Raster(
        R"({"shape": "circle", "size": 96, "fill": "#FFFFFF", "glyph": "cross", "glyphOutline": "#000000", "glyphOutlineWidth": 5})");
    // The cross's arms run corner to corner: white along them, a dark edge beside them, white body beyond.
    int dark = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) dark += t.GetPixel(x, y).a > 200 && t.GetPixel(x, y).r < 40;
    EXPECT_GT(dark, 500);
    // The middle, where the arms cross, must stay white: the outline goes round the joined strokes
    // and does not cut through them.
    EXPECT_GT(t.GetPixel(48, 48).r, 230);
}

}  // namespace
