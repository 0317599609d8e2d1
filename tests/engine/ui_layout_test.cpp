#include <gtest/gtest.h>

#include <functional>

#include "engine/render/RenderModule.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

class UiLayout : public test::UiFixture {};

void ExpectCorners(const RectTransform* rt, Vector2 bl, Vector2 tr, const char* what) {
    auto c = rt->GetWorldCorners();
    EXPECT_NEAR(c[0].x, bl.x, 0.01) << what;
    EXPECT_NEAR(c[0].y, bl.y, 0.01) << what;
    EXPECT_NEAR(c[2].x, tr.x, 0.01) << what;
    EXPECT_NEAR(c[2].y, tr.y, 0.01) << what;
}

TEST_F(UiLayout, AnchoredRectanglesFollowTheWindowSize) {
    // A badge pinned to the top-right corner, a bar stretched along the bottom, and a dot anchored
    // to the badge's right edge.
    auto* badge = Rect("badge", nullptr, {-20, -20}, {200, 100}, {1, 1}, {1, 1});
    badge->SetPivot({1, 1});
    auto* bar = Rect("bar", nullptr, {0, 10}, {-40, 150}, {0, 0}, {1, 0});
    bar->SetPivot({0.5f, 0});
    auto* dot = Rect("dot", badge, {0, 0}, {10, 10}, {1, 0.5f}, {1, 0.5f});

    struct Case {
        Vector2 window;
        float scale;
        Vector2 badgeBL, badgeTR, barBL, barTR, dotCentre;
    };
    // 540 x 960 has the reference shape (scale 0.5); 1080 x 1080 is wider, so the height decides
    // (scale 0.5625) and the canvas is 1920 units wide.
    const Case cases[] = {
        {{540, 960}, 0.5f, {430, 900}, {530, 950}, {10, 5}, {530, 80}, {530, 925}},
        {{1080, 1080}, 0.5625f, {1068.75f - 112.5f, 1068.75f - 56.25f}, {1068.75f, 1068.75f}, {11.25f, 5.625f},
         {1068.75f, 5.625f + 84.375f}, {1068.75f, 1068.75f - 28.125f}},
    };
    for (const Case& c : cases) {
        UISystem::Instance().SetScreenSize(c.window);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        ExpectCorners(badge, c.badgeBL, c.badgeTR, "badge");
        ExpectCorners(bar, c.barBL, c.barTR, "bar");
        Vector3 d = dot->position();
        EXPECT_NEAR(d.x, c.dotCentre.x, 0.01);
        EXPECT_NEAR(d.y, c.dotCentre.y, 0.01);
        // The anchored values themselves never change with the window.
        EXPECT_EQ(badge->anchoredPosition(), (Vector2{-20, -20}));
        EXPECT_EQ(bar->sizeDelta(), (Vector2{-40, 150}));
    }
}

TEST_F(UiLayout, ScreenPointsMapIntoRotatedAndScaledRectangles) {
    auto* holder = Rect("holder", nullptr, {0, 0}, {400, 400});
    holder->SetLocalAngle(90);
    holder->SetLocalScale({2, 2, 1});
    // 100 x 40 units, centred, turned a quarter: 40 x 100 units of canvas, scaled 2, on a 0.5 canvas.
    auto* r = Rect("r", holder, {0, 0}, {100, 40});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(r, {270 + 20, 480}, nullptr, local));
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, -20, 1e-3);  // right on screen is down in the turned rectangle

    struct Probe {
        Vector2 screen;
        bool inside;
    };
    const Probe probes[] = {
        {{270, 480}, true},         {{270 + 19, 480 + 49}, true}, {{270 - 19, 480 - 49}, true},
        {{270 + 21, 480}, false},   {{270, 480 + 51}, false},     {{270 + 45, 480}, false},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(RectTransformUtility::RectangleContainsScreenPoint(r, p.screen), p.inside)
            << p.screen.x << "," << p.screen.y;
}

TEST_F(UiLayout, MovingOrReparentingKeepsTheAnchoredPositionInStep) {
    auto* panel = Rect("panel", nullptr, {100, 0}, {300, 300});
    auto* child = Rect("child", nullptr, {0, 0}, {50, 50});
    child->transform()->SetPosition({300, 500, 0});  // moved by its transform, as a tween does
    EXPECT_NEAR(child->anchoredPosition().x, 60, 1e-3);  // (300 - 270) / 0.5
    EXPECT_NEAR(child->anchoredPosition().y, 40, 1e-3);

    child->SetParent(panel, true);
    EXPECT_NEAR(child->position().x, 300, 1e-3);
    EXPECT_NEAR(child->anchoredPosition().x, -40, 1e-3);  // relative to the panel's centre at 100
    // The panel grows: a child anchored to its centre stays put, one stretched with it grows.
    auto* fill = Rect("fill", panel, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    panel->SetSizeDelta({500, 300});
    EXPECT_NEAR(child->position().x, 300, 1e-3);
    EXPECT_NEAR(fill->rect().width, 500, 1e-3);
    EXPECT_NEAR(fill->GetWorldCorners()[0].x, 270 + (100 - 250) * 0.5f, 1e-3);
}

// A rectangle laid out in others follows every change above it at once, without waiting for a frame.
TEST_F(UiLayout, AStretchedRectangleFollowsEveryChangeAboveIt) {
    auto* outer = Rect("outer", nullptr, {0, 0}, {400, 400});
    auto* mid = Rect("mid", outer, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* leaf = Rect("leaf", mid, {0, 0}, {-20, -20}, {0, 0}, {1, 1});  // 10 units in from each side
    auto* other = Rect("other", nullptr, {0, 0}, {200, 100});
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector2 size;
    };
    const Step steps[] = {
        {"as built", [] {}, {380, 380}},
        {"the outer one resized", [&] { outer->SetSizeDelta({600, 400}); }, {580, 380}},
        {"the outer one stretched over the canvas", [&] {
             outer->SetAnchors({0, 0}, {1, 1});
             outer->SetSizeDelta({0, 0});
         }, {1060, 1900}},
        {"the window reshaped", [&] { UISystem::Instance().SetScreenSize({1080, 1080}); }, {1900, 1900}},
        {"the middle one's anchors halved", [&] { mid->SetAnchorMax({0.5f, 1}); }, {940, 1900}},
        {"its own size changed", [&] { leaf->SetSizeDelta({-40, -20}); }, {920, 1900}},
        {"moved under another", [&] { leaf->SetParent(other, false); }, {160, 80}},
        {"that one resized", [&] { other->SetSizeDelta({300, 100}); }, {260, 80}},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_NEAR(leaf->rect().width, step.size.x, 1e-3) << step.what;
        EXPECT_NEAR(leaf->rect().height, step.size.y, 1e-3) << step.what;
    }

    // Under a plain transform a stretched rectangle has nothing to stretch over; once that transform
    // becomes a rectangle (100 x 100 by default) it stretches over it.
    auto* plain = GameObject::Create("plain");
    auto* under = Rect("under", plain->transform(), {0, 0}, {-20, -20}, {0, 0}, {1, 1});
    EXPECT_NEAR(under->rect().width, -20, 1e-3);
    plain->ReplaceTransform<RectTransform>();
    EXPECT_NEAR(under->rect().width, 80, 1e-3);
}

// Canvases are fitted again only when something a fit depends on changed: after a run of still frames,
// each such change is fitted by the next frame.
TEST(UiCanvasFit, EachChangeAfterStillFramesIsFittedAtTheNextFrame) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    rt.Get<RenderModule>().SetRenderer(std::make_unique<NullRenderer>(540, 960));  // the window
    auto* holder = GameObject::Create("holder");
    auto* go = GameObject::Create("Canvas");
    go->transform()->SetParent(holder->transform(), false);
    go->ReplaceTransform<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    auto* inner = GameObject::Create("Inner");
    inner->ReplaceTransform<RectTransform>()->SetParent(go->transform(), false);
    auto* nested = inner->AddComponent<Canvas>();
    RectTransform* rect = canvas->rectTransform();
    struct Step {
        const char* what;
        std::function<void()> change;
        float scale;
        Vector2 centre;
        float nestedScale;
    };
    const Step steps[] = {
        {"as built", [] {}, 0.5f, {270, 480}, 1},
        {"the window resized", [&] { rt.Get<RenderModule>().SetRenderer(std::make_unique<NullRenderer>(1080, 1080)); },
         0.5625f, {540, 540}, 1},
        {"game code moved it", [&] { rect->SetPosition({0, 0, 0}); }, 0.5625f, {540, 540}, 1},
        {"game code scaled it", [&] { rect->SetLocalScale({1, 1, 1}); }, 0.5625f, {540, 540}, 1},
        {"its parent moved", [&] { holder->transform()->SetPosition({100, 100, 0}); }, 0.5625f, {540, 540}, 1},
        {"switched to the world", [&] { canvas->renderMode = RenderMode::WorldSpace; }, 1, {540, 540}, 1},
        {"back over the screen", [&] { canvas->renderMode = RenderMode::ScreenSpaceOverlay; }, 0.5625f,
         {540, 540}, 1},
        {"the canvas above the nested one switched off", [&] { canvas->SetEnabled(false); }, 0.5625f,
         {540, 540}, 0.5625f},
    };
    for (const Step& step : steps) {
        rt.RunFrames(4);
        step.change();
        rt.RunFrames(1);
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), step.scale) << step.what;
        if (step.scale != 1) {
            Vector3 c = rect->position();
            EXPECT_NEAR(c.x, step.centre.x, 1e-3) << step.what;
            EXPECT_NEAR(c.y, step.centre.y, 1e-3) << step.what;
            EXPECT_FLOAT_EQ(rect->localScale().x, step.scale) << step.what;
        }
        EXPECT_FLOAT_EQ(nested->scaleFactor(), step.nestedScale) << step.what;
    }
}

}  // namespace
