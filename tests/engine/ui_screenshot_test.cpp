/*
 * Renders the UI to 540 x 960 textures and judges text, popups, masks and sliced images by their
 * pixels. The demo tests take their pictures through Shot(), which passes them through a PNG file;
 * the mask and slicing tests build images on the UI fixture and read the capture directly. World
 * corners of overlay rectangles double as pixel coordinates, with y growing upwards, so a layout
 * result tells a test where to sample.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiDemo.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "support/RenderHelpers.h"
#include "support/ScratchFolder.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

// Each colour channel may differ by up to tol; alpha is not compared.
bool Near(Color32 a, Color32 b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
Color32 Hex(unsigned rgb) { return Color32::FromColor(Color::FromHex(rgb)); }

RectInt ScreenRect(const RectTransform* r) {
    auto c = r->GetWorldCorners();
    return {static_cast<int>(std::ceil(c[0].x)), static_cast<int>(std::ceil(c[0].y)),
            static_cast<int>(c[2].x - c[0].x) - 1, static_cast<int>(c[2].y - c[0].y) - 1};
}

class UiScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        d = demo::BuildUiDemo();
        rt.RunFrames(1);
    }
    // A real PNG written by the software renderer and read back.
    Texture Shot() {
        Texture t = rt.Get<RenderModule>().Capture(540, 960);
        std::string path = dir.file("panel.png");
        // These are EXPECT checks because a fatal ASSERT can't be used in a function that returns
        // a value. If loading fails, the capture itself is returned and the test can go on.
        EXPECT_TRUE(t.SavePNG(path));
        auto back = Texture::LoadPNG(path);
        EXPECT_TRUE(back.has_value());
        return back ? *back : t;
    }
    Runtime rt;
    test::ScratchFolder dir;
    demo::UiDemo d;
};

TEST_F(UiScreenshot, TheChineseGreetingIsDrawnWithRealGlyphs) {
    Texture shot = Shot();
    ASSERT_EQ(shot.width(), 540);
    ASSERT_EQ(shot.height(), 960);
    const Color32 text = Hex(0xF2F5FF);
    RectInt label = ScreenRect(d.greeting->rectTransform());
    // Ink of the text's colour inside the label's rectangle, none just below it.
    auto ink = [&](RectInt r) {
        int n = 0;
        for (int y = r.y; y < r.yMax(); ++y)
            for (int x = r.x; x < r.xMax(); ++x) n += Near(shot.GetPixel(x, y), text, 40);
        return n;
    };
    EXPECT_GT(ink(label), 150);
    // The strip covers the ten rows from 12 to 3 below the label, leaving a gap of two rows under
    // its edge.
    EXPECT_EQ(ink({label.x, label.y - 12, label.width, 10}), 0);

    // Each character has its own shape: no two of the first characters look alike, as missing-glyph
    // boxes would.
    float ppu = 0;
    auto layout = d.greeting->CurrentLayout(&ppu);
    // Fatal on purpose: glyphs 0 and 1 are indexed below.
    ASSERT_GE(layout->glyphs.size(), 2u);
    // Cuts one character's column out of the picture, as wide as its advance and as high as the
    // label, and marks the pixels close to the text colour.
    auto mask = [&](const GlyphPlace& g) {
        std::vector<bool> m;
        int x0 = label.x + static_cast<int>(g.x), w = static_cast<int>(g.advance);
        for (int y = label.y; y < label.yMax(); ++y)
            for (int x = x0; x < x0 + w; ++x) m.push_back(Near(shot.GetPixel(x, y), text, 60));
        return m;
    };
    auto first = mask(layout->glyphs[0]), second = mask(layout->glyphs[1]);
    EXPECT_NE(first, second);
    // A blank first mask would also differ from the second, so it must hold some ink.
    EXPECT_GT(std::count(first.begin(), first.end(), true), 20);
}

TEST_F(UiScreenshot, TheSecondPanelCoversTheFirstOnceOpened) {
    const Color32 popup = Hex(0x2E4170);
    RectInt box = ScreenRect(d.popup);
    // A point near the popup's top-left corner, over the first window's contents.
    int px = box.x + 6, py = box.yMax() - 6;
    // Taken before the tap, as the reference for the unchanged pixel compared at the end.
    Texture before = Shot();
    EXPECT_FALSE(Near(before.GetPixel(px, py), popup));

    auto c = dynamic_cast<RectTransform*>(d.openButton->transform())->GetWorldCorners();
    Vector2 at{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    UISystem::Instance().QueuePointer({0, at, PointerPhase::Began});
    // The press needs its own frame before the release is queued.
    rt.RunFrames(1);
    UISystem::Instance().QueuePointer({0, at, PointerPhase::Ended});
    rt.RunFrames(1);
    Texture after = Shot();
    EXPECT_TRUE(Near(after.GetPixel(px, py), popup));
    EXPECT_TRUE(Near(after.GetPixel(box.x + box.width / 2, box.yMax() - 20), popup));
    // Outside it the window is as before.
    EXPECT_EQ(after.GetPixel(box.x - 10, py), before.GetPixel(box.x - 10, py));
}

class UiMaskShot : public test::UiFixture {};

// The image below is green and the mask black, so a green pixel means the hole lets it show and a
// black one means the mask covers it.
TEST_F(UiMaskShot, HoleMasksCoverAllButTheirCircleOrRectangle) {
    Img("below", nullptr, {0, 0}, {1080, 1920})->color = Color::FromHex(0x00FF00);
    auto* mask = Img("mask", nullptr, {0, 0}, {1080, 1920});
    mask->color = Color::FromHex(0x000000);
    struct Case {
        const char* shader;
        Vector2 inside, outside;
    };
    // Hole centred at canvas (100, 200): radius 100, or half sizes 150 x 50 (units of the canvas).
    const Case cases[] = {
        {Material::kCircleHole, {100 + 60, 200 + 60}, {100 + 80, 200 + 80}},
        {Material::kRectHole, {100 + 140, 200 + 40}, {100 + 20, 200 + 60}},
    };
    // The circle's inside point is about 85 units from the centre and its outside point about 113,
    // either side of the radius 100. For the rectangle, (20, 60) fits the half width of 150 but
    // passes the half height of 50.
    for (const Case& c : cases) {
        auto mat = Material::Create(c.shader);
        mat->SetVector("_Center", {100, 200, 0, 0});
        // Sizes for both shapes are set whichever shader is in use, so one setup serves both
        // cases.
        mat->SetFloat("_Slider", 100);
        mat->SetFloat("_SliderX", 150);
        mat->SetFloat("_SliderY", 50);
        mask->material = mat;
        Texture shot = Runtime::Current().Get<RenderModule>().Capture(540, 960);
        // Takes a point in canvas units from the centre: (100, 200) is pixel (320, 580) at scale
        // 0.5.
        auto at = [&](Vector2 p) {
            Vector2 s = Screen(p);
            return shot.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
        };
        EXPECT_TRUE(Near(at({100, 200}), {0, 255, 0, 255})) << c.shader;
        EXPECT_TRUE(Near(at(c.inside), {0, 255, 0, 255})) << c.shader;
        EXPECT_TRUE(Near(at(c.outside), {0, 0, 0, 255})) << c.shader;
        // A point far from the hole, to show that the mask still covers the rest of the canvas.
        EXPECT_TRUE(Near(at({-400, -800}), {0, 0, 0, 255})) << c.shader;
    }
}

}  // namespace

namespace {

TEST_F(UiMaskShot, SlicedImagesKeepTheirBordersWhenStretched) {
    // 12 x 12: a 4-pixel red frame around green.
    auto tex = std::make_shared<Texture>(12, 12, Color32{255, 0, 0, 255});
    // Pixels 4 to 7 on each axis turn green, which leaves four red ones on every side.
    for (int y = 4; y < 8; ++y)
        for (int x = 4; x < 8; ++x) tex->SetPixel(x, y, {0, 255, 0, 255});
    auto* img = Img("panel", nullptr, {0, 0}, {400, 100});
    img->sprite = Sprite::Create(tex);
    struct Case {
        Image::Type type;
        Color32 tenPixelsIn;
    };
    // Stretched whole, the frame would be 66 pixels wide; sliced it stays 4 units (2 pixels).
    const Case cases[] = {{Image::Type::Simple, {255, 0, 0, 255}}, {Image::Type::Sliced, {0, 255, 0, 255}}};
    for (const Case& c : cases) {
        img->type = c.type;
        // The border is set in both cases; a Simple image has to stretch whole in spite of it.
        img->border = {4, 4, 4, 4};
        Texture shot = Runtime::Current().Get<RenderModule>().Capture(540, 960);
        // The panel is 200 pixels wide and starts at x 170. Ten pixels in is still frame when
        // stretched whole (4/12 of 200 is about 66) but already middle when sliced, while one
        // pixel in is red and the centre green either way.
        Vector2 left = Screen({-200, 0});
        EXPECT_TRUE(Near(shot.GetPixel(static_cast<int>(left.x) + 10, 480), c.tenPixelsIn))
            << static_cast<int>(c.type);
        EXPECT_TRUE(Near(shot.GetPixel(static_cast<int>(left.x) + 1, 480), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(shot.GetPixel(270, 480), {0, 255, 0, 255}));
    }
}

}  // namespace
