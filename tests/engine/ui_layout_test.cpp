#include <gtest/gtest.h>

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

}  // namespace
