/*
 * Tests the full-screen guide mask that darkens the UI, leaves a hole over one control and lets
 * presses through only there. The fixture stacks a background, a target button and the mask, and
 * AddController puts the guide components on the mask's object. Most tests call Guide and then
 * read the hole back from the mask's current material, in canvas units measured from the centre of
 * the screen. TopHit and Tap show who receives a press, and one test compares rendered pixels. The
 * last test uses GuideFocus, which keeps the hole on its control without further calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "MyCommon/Guide/GuideController.h"
#include "MyCommon/Guide/GuidePanelDemo.h"
#include "UI/GuideUI/GuideFocus.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"

using namespace engine;
using Common::CircleGuide;
using Common::GuideController;
using Common::GuideType;
using Common::RectGuide;

namespace {

// A button of 200 x 100 canvas units centred at (100, 50), under a full-screen half-black mask.
class GuideMaskTest : public test::UiFixture {
  protected:
    // The order of creation is the order of drawing: the mask comes last, so it covers the button
    // and is the first to be hit.
    void SetUp() override {
        UiFixture::SetUp();
        Img("Background", nullptr, {0, 0}, {1080, 1920})->color = Color::white();
        auto* img = Img("Target", nullptr, {100, 50}, {200, 100});
        img->color = Color::FromHex(0x3F6FD8);
        target = img->rectTransform();
        button = target->gameObject()->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        maskImage = Img("Mask", nullptr, {0, 0}, {1080, 1920});
        maskImage->color = {0, 0, 0, 0.5f};
    }
    // `extra` adds more to the mask's object before it wakes.
    GuideController* AddController(const std::function<void(GameObject*)>& extra = {}) {
        // The two shape components are added while the object is active, the controller only once
        // it is inactive. Its wake-up therefore waits for SetActive(true), when both materials are
        // in place; without them it would report an error.
        GameObject* go = maskImage->gameObject();
        go->AddComponent<RectGuide>();
        go->AddComponent<CircleGuide>();
        go->SetActive(false);  // the materials are set before it wakes, as the scene does
        auto* c = go->AddComponent<GuideController>();
        c->rectMat = Material::Create(Material::kRectHole);
        c->circleMat = Material::Create(Material::kCircleHole);
        if (extra) extra(go);
        go->SetActive(true);
        return c;
    }
    // Looks the material up on every call, because Guide swaps it between the circle and the
    // rectangle form. A reference kept from before a change of form would still show the old hole.
    Material& Shown() { return *maskImage->material; }

    RectTransform* target = nullptr;
    Button* button = nullptr;
    Image* maskImage = nullptr;
    int clicks = 0;
};

// The rectangle's sliders are half extents: 200 x 100 gives 100 and 50. The circle has to reach
// the corners, so its radius is the half diagonal, the root of 12500 or about 111.8.
TEST_F(GuideMaskTest, TheHoleFitsTheTargetInBothForms) {
    GuideController* guide = AddController();
    guide->Guide(canvas, target, GuideType::Circle);
    EXPECT_EQ(maskImage->material, guide->circleMat);
    EXPECT_EQ(Shown().GetVector("_Center"), (Vector4{100, 50, 0, 0}));
    EXPECT_NEAR(Shown().GetFloat("_Slider"), std::sqrt(100.f * 100.f + 50.f * 50.f),
                1e-3);  // through the corners

    guide->Guide(canvas, target, GuideType::Rect);
    EXPECT_EQ(maskImage->material, guide->rectMat);
    EXPECT_EQ(Shown().GetVector("_Center"), (Vector4{100, 50, 0, 0}));
    EXPECT_FLOAT_EQ(Shown().GetFloat("_SliderX"), 100);
    EXPECT_FLOAT_EQ(Shown().GetFloat("_SliderY"), 50);

    // Drawn by the real renderer: the target shows through the hole, the rest is darkened.
    rt.RunFrames(1);
    // Compares one pixel at the target's centre with one far to its left. The target's blue is 216
    // and would be about 108 under the mask, so a tolerance of 4 tells the two apart. White under
    // half black gives 255 / 2, about 128.
    Texture shot = rt.Get<RenderModule>().Capture(540, 960);
    const Vector2 inside = Screen({100, 50}), outside = Screen({-300, 50});
    const Color32 through = shot.GetPixel(static_cast<int>(inside.x), static_cast<int>(inside.y));
    const Color32 covered = shot.GetPixel(static_cast<int>(outside.x), static_cast<int>(outside.y));
    const Color32 blue = Color32::FromColor(Color::FromHex(0x3F6FD8));
    EXPECT_NEAR(through.b, blue.b, 4);
    EXPECT_NEAR(covered.r, 128, 4) << "the white background, half darkened";
}

// Guide is given a starting scale of 2 and a time of 0.5 s, which is 30 frames. The rectangle's
// half width thus starts at 200, is 150 after 15 frames and ends at 100.
TEST_F(GuideMaskTest, AScaledHoleStartsLargerAndComesDownLinearly) {
    struct Case {
        GuideType type;
        const char* key;
        float finalSize;
    };
    const Case cases[] = {{GuideType::Circle, "_Slider", std::sqrt(100.f * 100.f + 50.f * 50.f)},
                          {GuideType::Rect, "_SliderX", 100}};
    GuideController* guide = AddController();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        guide->Guide(canvas, target, c.type, 2, 0.5f);
        EXPECT_NEAR(Shown().GetFloat(c.key), 2 * c.finalSize, 1e-3);
        float last = Shown().GetFloat(c.key);
        // Frames of 1/60 s: after f frames the hole is f/30 of the way down.
        for (int f = 1; f < 30; ++f) {
            rt.RunFrames(1);
            const float now = Shown().GetFloat(c.key);
            EXPECT_NEAR(now, 2 * c.finalSize - c.finalSize * static_cast<float>(f) / 30.f, 0.05f) << f;
            EXPECT_LT(now, last);
            last = now;
        }
        // The loop ran 29 frames, so these two go one past the end; rounding in the summed frame
        // times cannot leave the hole slightly too large.
        rt.RunFrames(2);
        EXPECT_NEAR(Shown().GetFloat(c.key), c.finalSize, 1e-3) << "the shrink ends on the target's own size";
        EXPECT_EQ(Shown().GetVector("_Center"), (Vector4{100, 50, 0, 0})) << "the centre never moves";
    }
}

TEST_F(GuideMaskTest, PressesPassOnlyInsideTheTarget) {
    GuideController* guide = AddController();
    const Vector2 inside = Screen({150, 60}), outside = Screen({-200, -400});
    // Before any guide the mask takes every press.
    Tap(inside);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(TopHit(inside), "Mask");

    guide->Guide(canvas, target, GuideType::Circle);
    Tap(inside);
    EXPECT_EQ(clicks, 1);
    Tap(outside);
    EXPECT_EQ(TopHit(outside), "Mask");
    // Inside the circle but outside the element itself: still caught.
    const Vector2 circleOnly = Screen({100, 50 + 55});
    EXPECT_EQ(TopHit(circleOnly), "Mask");

    // A form the controller does not know only remembers the target.
    auto* other = Img("Other", nullptr, {-300, -500}, {100, 100})->rectTransform();
    // The new element was created after the mask and would lie on top of it. Moving the mask to
    // the end makes the later hit on "Other" prove that the mask let the press through.
    maskImage->transform()->SetAsLastSibling();
    auto before = maskImage->material;
    const Vector4 centre = Shown().GetVector("_Center");
    // The drawn hole stays where it was while the press area moves to the new target, so the old
    // one is blocked again.
    guide->Guide(canvas, other, static_cast<GuideType>(7));
    EXPECT_EQ(maskImage->material, before);
    EXPECT_EQ(Shown().GetVector("_Center"), centre);
    EXPECT_EQ(TopHit(Screen({-300, -500})), "Other");
    EXPECT_EQ(TopHit(inside), "Mask");
}

// Each case leaves out exactly one thing, the image or the materials, and has its own log capture,
// so the message of one cannot satisfy the other.
TEST_F(GuideMaskTest, AMaskBuiltWrongIsReportedAtWakeUp) {
    struct Case {
        bool image, materials;
        const char* message;
    };
    const Case cases[] = {{false, true, "mask初始化失败"}, {true, false, "材质未赋值"}};
    for (const Case& c : cases) {
        test::LogCapture log;
        GameObject* go = Rect("BrokenMask", nullptr, {0, 0}, {100, 100})->gameObject();
        if (c.image) go->AddComponent<Image>();
        go->SetActive(false);
        auto* controller = go->AddComponent<GuideController>();
        if (c.materials) {
            controller->rectMat = Material::Create(Material::kRectHole);
            controller->circleMat = Material::Create(Material::kCircleHole);
        }
        go->SetActive(true);
        // Either kind of log entry will do; what counts is that the message appears as the object
        // wakes.
        EXPECT_TRUE(log.Contains(LogType::Exception, c.message) || log.Contains(LogType::Error, c.message))
            << c.message;
    }
}

// No test code calls Guide here: the demo component does so itself once its object is active. The
// size is checked only after a second, when any shrinking is over.
TEST_F(GuideMaskTest, TheDemoCirclesItsTargetAtStart) {
    GuideController* c = AddController(
        [this](GameObject* go) { go->AddComponent<Common::GuidePanelDemo>()->GuideShowRange = target; });
    rt.RunFrames(1);
    EXPECT_EQ(maskImage->material, c->circleMat);
    rt.AdvanceSeconds(1);
    EXPECT_NEAR(Shown().GetFloat("_Slider"), std::sqrt(100.f * 100.f + 50.f * 50.f), 1e-3);
}

// The focus works its hole out again only when the control's rectangle may have changed: after still
// frames, each such change still moves the hole by the next frame.
TEST_F(GuideMaskTest, TheFocusFollowsItsControlAfterStillFrames) {
    // The focus on a board piece needs a camera to turn world positions into canvas positions.
    auto* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    Camera* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 5;  // 96 px per unit on the 960 px high window, 192 canvas units
    auto* board = GameObject::Create("board piece");
    board->transform()->SetPosition({1, 0, 0});
    GuideFocus* uiFocus = nullptr;
    GuideFocus* worldFocus = nullptr;
    AddController([&](GameObject* go) {
        uiFocus = go->AddComponent<GuideFocus>();
        uiFocus->target = target;
    });
    rt.RunFrames(2);
    // The steps build on each other: every change starts from the state the previous one left, so
    // their order matters.
    struct Step {
        const char* what;
        std::function<void()> change;
        Vector4 centre;
    };
    // The piece at x = 1 lies at 192 canvas units, at x = 2 at 384. Moving the camera to 1 leaves
    // a distance of 1, so 192 again, and doubling the orthographic size halves that to 96.
    const Step steps[] = {
        {"the control moved", [&] { target->SetAnchoredPosition({-100, 50}); }, {-100, 50, 0, 0}},
        {"now pointing at a board piece",
         [&] {
             // Switched off first, so that two focuses do not both place the one hole.
             uiFocus->SetEnabled(false);
             worldFocus = maskImage->gameObject()->AddComponent<GuideFocus>();
             worldFocus->worldTarget = board->transform();
         },
         {192, 0, 0, 0}},
        {"the piece moved", [&] { board->transform()->SetPosition({2, 0, 0}); }, {384, 0, 0, 0}},
        {"the camera moved", [&] { cam->transform()->SetPosition({1, 0, 0}); }, {192, 0, 0, 0}},
        {"the camera zoomed out", [&] { camera->orthographicSize = 10; }, {96, 0, 0, 0}},
    };
    for (const Step& step : steps) {
        // These still frames let the focus settle, so a change that it fails to notice would leave
        // the old centre in place.
        rt.RunFrames(3);
        step.change();
        rt.RunFrames(1);
        Vector4 c = Shown().GetVector("_Center");
        EXPECT_NEAR(c.x, step.centre.x, 1e-2) << step.what;
        EXPECT_NEAR(c.y, step.centre.y, 1e-2) << step.what;
    }
}

}  // namespace
