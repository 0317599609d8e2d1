/*
 * Checks how a camera maps between screen pixels and world units, what area it shows, and which
 * camera counts as the main one. The fixture owns a Runtime, and Target swaps in a NullRenderer
 * whose size stands for the window, so nothing needs to be drawn. Cameras read that size when
 * asked, which lets one camera be checked against several targets in turn.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"

using namespace engine;

namespace {

class RenderCamera : public ::testing::Test {
  protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    Camera* MakeCamera(const char* name, Vector3 at, float size = 4.8f) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<Camera>();
        c->orthographicSize = size;
        return c;
    }
    // Replaces the module's renderer, so the sizes that cameras report change from the next query
    // on, even for cameras made earlier.
    void Target(int w, int h) { rt.Get<RenderModule>().SetRenderer(std::make_unique<NullRenderer>(w, h)); }
    Runtime rt;
};

struct Conversion {
    int width, height;
    Vector3 screen;
    Vector3 world;
};

TEST_F(RenderCamera, ScreenAndWorldConvertBothWaysAtEachTargetSize) {
    // Camera at (1, -2, -10), half height 4.8: at 540 x 960 one unit is 100 px, at 1080 x 1080 112.5 px.
    const Conversion cases[] = {
        {540, 960, {270, 480, 10}, {1, -2, 0}},       // centre of the screen, 10 in front of the camera
        {540, 960, {0, 0, 10}, {-1.7f, -6.8f, 0}},    // bottom-left corner
        {540, 960, {540, 960, 10}, {3.7f, 2.8f, 0}},  // top-right corner
        {540, 960, {370, 430, 10}, {2, -2.5f, 0}},   {1080, 1080, {540, 540, 10}, {1, -2, 0}},
        {1080, 1080, {0, 0, 10}, {-3.8f, -6.8f, 0}}, {1080, 1080, {652.5f, 652.5f, 10}, {2, -1, 0}},
    };
    // Screen z is the distance in front of the camera, so 10 lands on world z 0. For pixel (370,
    // 430) at 540 x 960, 100 px right and 50 px below the centre (270, 480) are 1 and 0.5 units,
    // giving (2, -2.5).
    Camera* cam = MakeCamera("cam", {1, -2, -10});
    for (const Conversion& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " screen " << c.screen);
        Target(c.width, c.height);
        EXPECT_EQ(cam->pixelWidth(), c.width);
        Vector3 w = cam->ScreenToWorldPoint(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        EXPECT_NEAR(w.z, c.world.z, 1e-4);
        Vector3 s = cam->WorldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-3);
        EXPECT_NEAR(s.y, c.screen.y, 1e-3);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    }
}

TEST_F(RenderCamera, ViewFollowsTheTargetAspectAndTheTransform) {
    Camera* cam = MakeCamera("cam", {0, 0, 0}, 5);
    Target(500, 1000);
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    // Half height 5 gives a height of 10, and aspect 0.5 gives a width of 5, so the left edge is
    // at -2.5.
    EXPECT_EQ(cam->viewRect(), (Rect{-2.5f, -5, 5, 10}));
    Target(2000, 1000);  // a window turned wide keeps the height and shows more width
    EXPECT_EQ(cam->viewRect(), (Rect{-10, -5, 20, 10}));
    cam->transform()->SetPosition({3, 4, 0});
    EXPECT_EQ(cam->viewRect(), (Rect{-7, -1, 20, 10}));
}

TEST_F(RenderCamera, MainIsTheTaggedRunningCameraElseTheFirst) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera("first", {});
    Camera* tagged = MakeCamera("tagged", {});
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    // Disabling the component and deactivating its object are tried one at a time, with the first
    // undone before the second.
    tagged->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    tagged->SetEnabled(true);
    tagged->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Made active again so that the null result below comes from the destruction, which needs a
    // frame to take effect. The first camera still exists but is inactive, so allCameras leaves it
    // out too.
    tagged->gameObject()->SetActive(true);
    Destroy(tagged->gameObject());
    rt.RunFrames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
