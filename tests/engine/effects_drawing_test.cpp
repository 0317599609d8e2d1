// Where the effects draw, with the real software renderer: floating numbers over every sprite of the
// board with a white edge round their letters, and particles of an interface object among the
// interface's graphics (over a window's panel), not in the world under it.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/effects/FloatingText.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIParticles.h"
#include "engine/ui/UISystem.h"
#include "support/RenderHelpers.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

class EffectsDrawing : public test::UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        UISystem::Instance().SetScreenSize({200, 200});
        auto* cam = GameObject::Create("camera");
        cam->tag = "MainCamera";
        auto* camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 1;
        camera->backgroundColor = Color::black();
    }
    Texture Shot() { return rt.Get<RenderModule>().Capture(200, 200); }
};

TEST_F(EffectsDrawing, AFloatingNumberDrawsOverTheBoardsSpritesWithAWhiteOutline) {
    // A peg-like sprite drawn late (a high order), right under the number.
    auto* peg = GameObject::Create("peg")->AddComponent<SpriteRenderer>();
    peg->sprite = test::SolidSprite({0x20, 0x30, 0x50, 255});
    peg->size = {2, 2};
    peg->sortingOrder = 50;
    auto* go = GameObject::Create("number");
    auto* number = go->AddComponent<FloatingText>();
    number->text = "+88";
    number->color = Color::FromHex(0xFF5A5A);
    number->fontSize = 0.5f;
    number->riseSpeed = 0;
    number->fadeTime = 10;
    rt.RunFrames(1);
    Texture shot = Shot();
    const int red = test::CountNear(shot, {0xFF, 0x5A, 0x5A, 255}, 40, 60, 160, 140, 30);
    const int white = test::CountNear(shot, {0xFF, 0xFF, 0xFF, 255}, 40, 60, 160, 140, 30);
    EXPECT_GT(red, 150) << "the number's letters, over the sprite";
    EXPECT_GT(white, 100) << "a white edge round them";

    number->outline = false;
    rt.RunFrames(1);
    EXPECT_LT(test::CountNear(Shot(), {0xFF, 0xFF, 0xFF, 255}, 40, 60, 160, 140, 30), 10);
}

TEST_F(EffectsDrawing, ParticlesOfAnInterfaceObjectDrawOverThePanelBeforeThem) {
    // A window's panel over the whole screen, the sparkle's object after it.
    Rect("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {1, 1})->gameObject()->AddComponent<Image>()->color =
        Color::FromHex(0x22304F);
    RectTransform* emitter = Rect("Sparkle", nullptr, {0, 0}, {10, 10});
    auto* ps = emitter->gameObject()->AddComponent<ParticleSystem>();
    ps->startColor = Color::FromHex(0x3DD031);
    ps->startSize = 80;  // canvas units: the reference canvas is shrunk to the 200 px screen
    ps->startSpeed = 20;
    ps->startLifetime = 2;
    ps->emission.rateOverTime = 60;
    ps->shape.type = ParticleShapeType::Circle;
    ps->shape.radius = 30;
    emitter->gameObject()->AddComponent<UIParticles>();
    rt.RunFrames(30);
    ASSERT_FALSE(ps->particles().empty());
    Texture shot = Shot();
    EXPECT_GT(test::CountNear(shot, {0x3D, 0xD0, 0x31, 255}, 0, 0, 200, 200, 30), 200)
        << "the sparkle shows over the panel";
}

}  // namespace

namespace {

// Text goes texel for pixel onto whole pixels wherever its rectangle lands: a label half a pixel off
// draws the same strong strokes as one on the pixel grid (one-pixel strokes stay one full pixel).
TEST_F(EffectsDrawing, TextStaysCrispAtAnyFractionalPosition) {
    UISystem::Instance().SetScreenSize({540, 960});
    auto strong = [&](float x) {
        RectTransform* rt2 = Rect("Label", nullptr, {x, 0}, {400, 100});
        auto* t = rt2->gameObject()->AddComponent<Text>();
        t->text = "Free 升级";
        t->fontSize = 30;
        t->bold = true;
        t->alignment = TextAnchor::MiddleCenter;
        rt.RunFrames(1);
        Texture shot = rt.Get<RenderModule>().Capture(540, 960);
        DestroyImmediate(rt2->gameObject());
        return test::CountNear(shot, {0xFF, 0xFF, 0xFF, 255}, 0, 0, 540, 960, 12);
    };
    const int whole = strong(0);
    EXPECT_GT(whole, 60);
    // One canvas unit is half a screen pixel at this size.
    for (float x : {1.f, 0.5f, 1.5f}) EXPECT_NEAR(strong(x), whole, whole / 20) << "off by " << x / 2 << " px";
}

}  // namespace
