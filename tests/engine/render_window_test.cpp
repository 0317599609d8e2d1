/*
 * Checks the window backend by drawing frames and reading single pixels back. Setup opens the
 * window, takes its renderer from the Runtime and adds a camera; tests then change the scene and
 * call PixelAt, which draws before it reads. The event test instead pushes SDL events and runs a
 * frame to have them delivered.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "render/SdlEvents.h"
#include "render/SdlRenderer.h"
#include "support/RenderHelpers.h"

using namespace engine;

namespace {

constexpr Color32 kBackground{0x14, 0x1B, 0x2D, 255};
constexpr Color32 kRed{255, 0, 0, 255};

// The window backend on SDL's dummy video driver: no display, but a real SDL renderer to read back.
class RenderWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        // SDL reads this variable when its video part starts, so it has to be set before the
        // window is opened.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(OpenWindow());
        window = dynamic_cast<SdlRenderer*>(&rt.Get<RenderModule>().renderer());
        ASSERT_NE(window, nullptr);
        auto* cam = GameObject::Create("camera");
        cam->tag = "MainCamera";
        auto* c = cam->AddComponent<Camera>();
        c->orthographicSize = 4.8f;  // 100 px per unit on the 540 x 960 window
        c->backgroundColor = kBackground.ToColor();
    }
    // Draws a frame without presenting it and reads the pixel at screen (x, y), y up.
    Color32 PixelAt(int x, int y) {
        // The read has to follow the drawing directly, since SDL leaves the back buffer's content
        // undefined after a present.
        rt.Get<RenderModule>().DrawFrame(*window);
        Color32 p;
        // SDL counts rows from the top: y = 80 becomes 960 - 1 - 80 = 879.
        SDL_Rect r{x, window->size().y - 1 - y, 1, 1};
        EXPECT_EQ(SDL_RenderReadPixels(window->sdlRenderer(), &r, SDL_PIXELFORMAT_RGBA32, &p, 4), 0)
            << SDL_GetError();
        return p;
    }
    Runtime rt;
    SdlRenderer* window = nullptr;
};

TEST_F(RenderWindow, DrawsWithTheSameOrientationAsTheSoftwareRenderer) {
    EXPECT_EQ(window->size(), (Vector2Int{540, 960}));
    auto* go = GameObject::Create("bar");
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = test::SolidSprite(kRed);
    r->size = {1, 0.2f};
    go->transform()->SetPosition({-2, -4, 0});  // bottom-left part of the window: around (70, 80)
    EXPECT_EQ(PixelAt(70, 80), kRed);
    // Row 880 is where the bar would show if the picture were upside down.
    EXPECT_EQ(PixelAt(70, 880), kBackground);
    EXPECT_EQ(PixelAt(0, 0), kBackground);
    // Turned counter-clockwise, the right end rises.
    r->size = {4, 0.2f};
    go->transform()->SetPosition({0, 0, 0});
    go->transform()->SetAngle(30);
    // At 30 degrees, 130 px to the right means 130 * tan 30 = 75 px up. The second point would be
    // red after a clockwise turn.
    EXPECT_EQ(PixelAt(270 + 130, 480 + 75), kRed);
    EXPECT_EQ(PixelAt(270 + 130, 480 - 75), kBackground);
}

TEST_F(RenderWindow, ChangedTexturesAreUploadedAgain) {
    auto tex = std::make_shared<Texture>(4, 4, kRed);
    auto* r = GameObject::Create("s")->AddComponent<SpriteRenderer>();
    r->sprite = Sprite::Create(tex);
    EXPECT_EQ(PixelAt(270, 480), kRed);
    // The Texture object stays the same, so an upload remembered by object alone would still show
    // red.
    tex->Fill({0, 0, 255, 255});
    EXPECT_EQ(PixelAt(270, 480), (Color32{0, 0, 255, 255}));
}

TEST_F(RenderWindow, EventsReachListenersAndQuitEndsTheRun) {
    std::vector<Uint32> heard;
    int id = AddSdlEventListener([&](const SDL_Event& e) { heard.push_back(e.type); });
    SDL_Event e{};
    e.type = SDL_QUIT;
    // SDL copies the event into its queue, so the same variable can be pushed again below.
    SDL_PushEvent(&e);
    rt.RunFrames(1);
    EXPECT_NE(std::find(heard.begin(), heard.end(), Uint32{SDL_QUIT}), heard.end());
    EXPECT_TRUE(Application::quitRequested());
    EXPECT_EQ(SdlWindowSize(), (Vector2Int{540, 960}));
    RemoveSdlEventListener(id);
    heard.clear();
    SDL_PushEvent(&e);
    rt.RunFrames(1);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
