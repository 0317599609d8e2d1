/*
 * Draws small scenes into an image and checks the exact pixels, from plain sprites to clipping,
 * particles and floating text. The fixture sets up a runtime with one main camera; a test adds
 * objects, then calls Shot, which renders the scene as it is at that moment, and inspects the
 * returned texture. Changes to a transform or a colour need no frame in between, but particles,
 * text and destroyed objects depend on RunFrames first.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/effects/FloatingText.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Shape.h"
#include "engine/render/SpriteRenderer.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

using namespace engine;

namespace {

// Compared byte for byte with drawn pixels, so it must survive the conversion to Color for the
// camera and back unchanged.
constexpr Color32 kBackground{0x14, 0x1B, 0x2D, 255};
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

// A 100 x 200 px screenshot of a small scene; half height 10 makes 10 px per unit, the origin at (50, 100).
class RenderSoftware : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        auto* cam = GameObject::Create("camera");
        cam->tag = "MainCamera";
        auto* c = cam->AddComponent<Camera>();
        c->orthographicSize = 10;
        c->backgroundColor = kBackground.ToColor();
    }
    // The type is written as engine::Sprite because this method's own name hides it inside the
    // class. The size is in world units, whatever the pixel size of the sprite's texture.
    SpriteRenderer* Sprite(std::shared_ptr<engine::Sprite> s, Vector2 at, Vector2 size) {
        auto* go = GameObject::Create("sprite");
        go->transform()->SetPosition({at.x, at.y, 0});
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = std::move(s);
        r->size = size;
        return r;
    }
    // Each call draws the scene again at 100 x 200, so a test can change something and take
    // another picture at once.
    Texture Shot() { return rt.Get<RenderModule>().Capture(100, 200); }
    // A pixel counts as drawn if it differs from the background at all, faint edge pixels
    // included.
    static RectInt Drawn(const Texture& t) {
        return test::BoundingBox(t, [](Color32 p) { return !(p == kBackground); });
    }
    Runtime rt;
};

TEST_F(RenderSoftware, ASquareLandsOnTheExpectedPixels) {
    Sprite(test::SolidSprite(kRed), {0, 0}, {2, 2});     // pixels 40..59 by 90..109
    Sprite(test::SolidSprite(kGreen), {-3, 8}, {1, 1});  // pixels 15..24 by 175..184
    rt.RunFrames(1);
    Texture t = Shot();
    ASSERT_EQ(t.width(), 100);
    ASSERT_EQ(t.height(), 200);
    EXPECT_EQ(t.GetPixel(0, 0), kBackground);
    EXPECT_EQ(t.GetPixel(99, 199), kBackground);
    EXPECT_EQ(t.GetPixel(40, 90), kRed);
    EXPECT_EQ(t.GetPixel(59, 109), kRed);
    EXPECT_EQ(t.GetPixel(39, 100), kBackground);
    EXPECT_EQ(t.GetPixel(60, 100), kBackground);
    EXPECT_EQ(t.GetPixel(50, 110), kBackground);
    EXPECT_EQ(t.GetPixel(20, 180), kGreen);  // y up: near the top of the image
    // The box spans both squares: columns 15 to 59 make 45, rows 90 to 184 make 95.
    EXPECT_EQ(Drawn(t), (RectInt{15, 90, 45, 95}));
}

TEST_F(RenderSoftware, RotationAndScaleComeFromTheTransform) {
    SpriteRenderer* r = Sprite(test::SolidSprite(kRed), {0, 0}, {2, 2});
    r->transform()->SetAngle(45);
    Texture t = Shot();
    // The turned square reaches sqrt(2) units (14.1 px) from the centre along both axes.
    RectInt box = Drawn(t);
    EXPECT_NEAR(box.x, 36, 1);
    EXPECT_NEAR(box.y, 86, 1);
    EXPECT_NEAR(box.width, 28, 1);
    EXPECT_NEAR(box.height, 28, 1);
    EXPECT_EQ(t.GetPixel(41, 91), kBackground);  // the unturned square's corner is now outside
    EXPECT_EQ(t.GetPixel(50, 112), kRed);        // and its top corner points up

    // A bar turned 30 degrees counter-clockwise: its right end rises.
    r->size = {4, 0.5f};
    r->transform()->SetAngle(30);
    Texture bar = Shot();
    // The bar's middle line rises 13 * tan(30) = 7.5 px at 13 px right of the centre, so (63, 107)
    // is on it and the mirrored (63, 92) is not. The left end sinks by the same amount.
    EXPECT_EQ(bar.GetPixel(63, 107), kRed);
    EXPECT_EQ(bar.GetPixel(63, 92), kBackground);
    EXPECT_EQ(bar.GetPixel(36, 92), kRed);

    r->size = {2, 2};
    r->transform()->SetAngle(0);
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetLocalScale({3, 0.5f, 1});
    parent->transform()->SetPosition({1, 0, 0});
    // With false the sprite keeps its local values, so the parent's scale and position act on it.
    // Its 2 x 2 units become 6 x 1, or 60 x 10 px, centred on (60, 100): columns 30 to 89 and rows
    // 95 to 104.
    r->transform()->SetParent(parent->transform(), false);
    EXPECT_EQ(Drawn(Shot()), (RectInt{30, 95, 60, 10}));
}

TEST_F(RenderSoftware, TintAndAlphaBlendOverTheBackground) {
    SpriteRenderer* r = Sprite(test::SolidSprite(), {0, 0}, {2, 2});
    // The tint multiplies the sprite's own colour, so a white sprite takes on the tint exactly.
    r->color = Color{0, 1, 0, 1};
    EXPECT_EQ(Shot().GetPixel(50, 100), kGreen);
    r->color = Color{1, 1, 1, 0.5f};
    Color32 p = Shot().GetPixel(50, 100);
    // Half of white plus half of the background, for red (255 + 20) / 2 = 137; the tolerance takes
    // up rounding.
    EXPECT_NEAR(p.r, (255 + 0x14) / 2, 1);
    EXPECT_NEAR(p.g, (255 + 0x1B) / 2, 1);
    EXPECT_NEAR(p.b, (255 + 0x2D) / 2, 1);
    // The image stays opaque: the sprite's alpha weighs the colours but does not lower the alpha
    // of the result.
    EXPECT_EQ(p.a, 255);
}

TEST_F(RenderSoftware, AShapeSpriteKeepsItsBoundingBoxOnScreen) {
    ShapeDesc coin;
    coin.kind = ShapeKind::Circle;
    coin.width = coin.height = 64;
    coin.fill = Color::FromHex(0xFFC83D);
    Sprite(MakeShapeSprite(coin), {2, -3}, {4, 4});  // 40 px across, centred on (70, 70)
    Texture t = Shot();
    RectInt box = Drawn(t);
    // The rim is smooth, so the outermost pixels may or may not differ from the background; the
    // box is allowed one pixel either way.
    EXPECT_NEAR(box.x, 50, 1);
    EXPECT_NEAR(box.y, 50, 1);
    EXPECT_NEAR(box.width, 40, 1);
    EXPECT_NEAR(box.height, 40, 1);
    EXPECT_EQ(t.GetPixel(70, 70), (Color32{0xFF, 0xC8, 0x3D, 255}));
    EXPECT_EQ(t.GetPixel(52, 52), kBackground);  // outside the circle, inside its box
}

TEST_F(RenderSoftware, ScreenSpacePrimitivesAndClipping) {
    // The hook holds a reference to this texture, so it must stay alive until Shot has drawn.
    Texture white(4, 4, {255, 255, 255, 255});
    rt.Get<RenderModule>().AddDrawHook(0, [&](Renderer& r) {
        r.PushClip({0, 0, 50, 200});
        r.PushClip({20, 0, 100, 100});  // cut to the one below: columns 20..49, rows 0..99
        // Fills the whole image on purpose, so that the clip alone decides which pixels turn red.
        r.FillRect({0, 0, 100, 200}, kRed.ToColor());
        r.PopClip();
        // The position is the centre of the quad, which covers columns 40 to 59; the outer clip,
        // back in force after the first pop, ends at column 49.
        r.DrawTexture(white, nullptr, {50, 150}, {20, 20}, 0, Color{0, 1, 0, 1}, Space::Screen);
        r.PopClip();
        r.FillRect({90, 190, 10, 10}, kGreen.ToColor());
    });
    test::LogCapture log;
    Texture t = Shot();
    EXPECT_EQ(t.GetPixel(19, 50), kBackground);
    EXPECT_EQ(t.GetPixel(20, 50), kRed);
    EXPECT_EQ(t.GetPixel(49, 99), kRed);
    EXPECT_EQ(t.GetPixel(50, 50), kBackground);
    EXPECT_EQ(t.GetPixel(30, 100), kBackground);
    EXPECT_EQ(t.GetPixel(45, 150), kGreen);       // left half of the quad, inside the outer clip
    EXPECT_EQ(t.GetPixel(55, 150), kBackground);  // right half clipped away
    EXPECT_EQ(t.GetPixel(95, 195), kGreen);       // nothing clips after the last pop
    // Pushes and pops are balanced here, and drawing this way must not log an error.
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(RenderSoftware, NoCameraClearsToBlackAndStillRunsHooks) {
    // The fixture's camera is the only one, so disabling it leaves none to draw with.
    Camera::main()->SetEnabled(false);
    Sprite(test::SolidSprite(kRed), {0, 0}, {2, 2});
    bool hooked = false;
    rt.Get<RenderModule>().AddDrawHook(0, [&](Renderer&) { hooked = true; });
    Texture t = Shot();
    // Taken where the red sprite would be, so it shows both the black clear and that sprites are
    // skipped without a camera.
    EXPECT_EQ(t.GetPixel(50, 100), (Color32{0, 0, 0, 255}));
    EXPECT_TRUE(hooked);
}

TEST_F(RenderSoftware, TheScreenshotIsARealPng) {
    Sprite(test::SolidSprite(kRed), {0, 0}, {2, 2});
    test::ScratchFolder dir;
    std::string path = dir.file("shot.png");
    ASSERT_TRUE(Shot().SavePNG(path));
    auto back = Texture::LoadPNG(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 100);
    // PNG stores pixels without loss, so the colours read back can be compared exactly.
    EXPECT_EQ(back->GetPixel(50, 100), kRed);
    EXPECT_EQ(back->GetPixel(0, 199), kBackground);
}

}  // namespace

namespace {

TEST_F(RenderSoftware, ParticlesDrawOverSpritesInTheirColour) {
    Sprite(test::SolidSprite(kGreen), {0, 0}, {4, 4});
    auto* go = GameObject::Create("sparks");
    go->transform()->SetPosition({2, 0, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->startColor = kRed.ToColor();
    ps->startSpeed = 0;
    ps->startSize = 1;
    // With no steady emission and no speed, the single burst leaves one particle standing still at
    // the emitter.
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, 1}};
    ps->Play();
    rt.RunFrames(2);
    Texture t = Shot();
    EXPECT_EQ(t.GetPixel(70, 100), kRed);    // the particle, over the sprite's right edge
    EXPECT_EQ(t.GetPixel(45, 100), kGreen);  // the sprite elsewhere
    ps->Clear();
    rt.RunFrames(1);
    // The sprite covers columns 30 to 69 and the particle 65 to 74, so at column 70 only the
    // background is left once the particles are cleared.
    EXPECT_EQ(Shot().GetPixel(70, 100), kBackground);
}

}  // namespace

namespace {

TEST_F(RenderSoftware, FloatingTextDrawsInItsColourAtItsPlace) {
    auto* go = GameObject::Create("earn");
    go->transform()->SetPosition({0, 5, 0});  // pixels around (50, 150)
    auto* ft = go->AddComponent<FloatingText>();
    ft->text = "+88";
    ft->color = kRed.ToColor();
    ft->fontSize = 2;
    // No rise and a long fade keep the text at its place and close to full strength after one
    // frame, as the position and colour checks need.
    ft->riseSpeed = 0;
    ft->fadeTime = 10;
    rt.RunFrames(1);
    Texture t = Shot();
    // Takes only nearly pure red, because pixels at the edges of the letters may be mixed with the
    // background.
    RectInt ink = test::BoundingBox(t, [](Color32 p) { return p.r > 200 && p.g < 60 && p.b < 60; });
    ASSERT_GT(ink.width, 5) << "no red text drawn";
    // The middle of the ink stands for the middle of the text; the letters do not fill their line
    // evenly, so a few pixels are allowed.
    EXPECT_NEAR(ink.x + ink.width / 2.0, 50, 4);
    EXPECT_NEAR(ink.y + ink.height / 2.0, 150, 6);
    Destroy(go);
    rt.RunFrames(1);
    // An empty match gives a box of width 0; the frame before it was needed for the destruction to
    // take effect.
    EXPECT_EQ(test::BoundingBox(Shot(), [](Color32 p) { return p.r > 200 && p.g < 60; }).width, 0);
}

}  // namespace
