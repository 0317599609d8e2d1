/*
 * Runs a real runtime against a small software target and checks two things frame by frame: which
 * sprite ends up on top, and when a renderer is reported as entering or leaving the cameras'
 * views. Tests change the scene, run a frame, then read pixels, the renderer's own visibility flag
 * or a journal that probe components write to. Reports from moves and camera changes come with the
 * next frame, while switching a renderer or its object off reports at once. Much of the file
 * guards the shortcut of retesting a renderer only after a relevant change, including when
 * handlers move or free renderers during the pass.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

using namespace engine;

namespace {

constexpr Color32 kBackground{20, 27, 45, 255};
// Each colour differs from the others and from the background, so one pixel tells which sprite,
// hook or clear was drawn last.
constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

// Notes visibility changes into a journal.
class VisibilityProbe : public Behaviour {
    ZORBEL_COMPONENT(VisibilityProbe)
  public:
    // Must be set before the first report, since both handlers write through it unchecked; the
    // fixture's Probe does so right after adding the component.
    std::vector<std::string>* journal = nullptr;
    bool destroySelfWhenHidden = false;
    std::function<void()> whenHidden;
    void OnBecameVisible() override { journal->push_back(gameObject()->name + ":visible"); }
    void OnBecameInvisible() override {
        journal->push_back(gameObject()->name + ":invisible");
        // Destroy waits for the end of the frame, so the members read below are still there.
        if (destroySelfWhenHidden) Destroy(gameObject());
        if (whenHidden) {
            auto fn = whenHidden;  // it may free this very object
            fn();
        }
    }
};

// A change to the scene, and whether the renderer is seen once the next frame has run.
struct VisibilityStep {
    // The frame runs after the change, so visible is the answer once that change has been tested,
    // and it also holds for the start of the next step.
    const char* what;
    std::function<void()> change;
    bool visible;
};

// A 20 x 20 px software target; the camera's half height of 1 makes 10 px per unit, origin at the centre.
class RenderSprites : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        auto target = std::make_unique<SoftwareRenderer>(20, 20);
        // The raw pointer is taken before ownership moves to the render module; it is what lets
        // tests read pixels back later.
        screen = target.get();
        rt.Get<RenderModule>().SetRenderer(std::move(target));
        auto* cam = GameObject::Create("camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 1;
        camera->backgroundColor = kBackground.ToColor();
    }
    // Without changes the square is one unit wide and centred on its transform, so at 10 px per
    // unit it covers the middle 10 x 10 px. A given parent is joined with its local pose kept,
    // which puts the square right on the parent.
    SpriteRenderer* Square(const char* name, Color32 colour, int order = 0, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        auto* r = go->AddComponent<SpriteRenderer>();
        r->sprite = test::SolidSprite(colour);
        r->sortingOrder = order;
        return r;
    }
    // Adds the probe after whatever the object already has. Tests that care about the order of
    // components add the probe first and the renderer later.
    VisibilityProbe* Probe(GameObject* go) {
        auto* p = go->AddComponent<VisibilityProbe>();
        p->journal = &journal;
        return p;
    }
    Color32 Centre() const { return screen->target().GetPixel(10, 10); }
    // Steps build on each other: nothing is reset between them. A wrong answer is recorded without
    // stopping, so the label of each step that fails is shown.
    template <std::size_t N>
    void Run(const VisibilityStep (&steps)[N], const SpriteRenderer& r) {
        for (const VisibilityStep& step : steps) {
            step.change();
            rt.RunFrames(1);
            EXPECT_EQ(r.isVisible(), step.visible) << step.what;
        }
    }

    std::vector<std::string> journal;  // outlives the runtime, which may still report on teardown
    // Owns what the two pointers below refer to, so they are good only as long as it lives.
    Runtime rt;
    SoftwareRenderer* screen = nullptr;
    Camera* camera = nullptr;
};

TEST_F(RenderSprites, LaterOrHigherOrderSpritesCoverEarlierOnes) {
    struct Case {
        const char* name;
        int orderA, orderB;
        bool bIsChildOfA;
        bool aMovedLast;
        Color32 top;
    };
    const Case cases[] = {
        {"later sibling covers", 0, 0, false, false, kBlue},
        {"higher order wins over hierarchy", 5, 0, false, false, kRed},
        {"higher order wins for a later one too", 0, 1, false, false, kBlue},
        {"child draws over its parent", 0, 0, true, false, kBlue},
        {"moved to the last place draws last", 0, 0, false, true, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both squares sit at the origin and overlap fully, so the centre pixel shows whichever
        // was drawn last. With orders 5 and 0 the first one, red, is drawn last although it comes
        // earlier in the hierarchy.
        SpriteRenderer* a = Square("a", kRed, c.orderA);
        SpriteRenderer* b = Square("b", kBlue, c.orderB, c.bIsChildOfA ? a->transform() : nullptr);
        if (c.aMovedLast) a->transform()->SetAsLastSibling();
        rt.RunFrames(1);
        EXPECT_EQ(Centre(), c.top);
        // The corner lies outside the one-unit squares, so it shows that the frame was cleared to
        // the camera's background.
        EXPECT_EQ(screen->target().GetPixel(0, 0), kBackground);
        Destroy(a->gameObject());
        Destroy(b->gameObject());
        // Destruction takes effect with this frame; without it the squares of one case would still
        // be drawn in the next.
        rt.RunFrames(1);
    }
}

TEST_F(RenderSprites, OnlyRunningRenderersWithASpriteAreDrawn) {
    SpriteRenderer* r = Square("a", kRed);
    rt.RunFrames(1);
    EXPECT_EQ(Centre(), kRed);
    r->SetEnabled(false);
    rt.RunFrames(1);
    EXPECT_EQ(Centre(), kBackground);
    r->SetEnabled(true);
    // Enabled again but inactive: the object's state alone must keep it from being drawn.
    r->gameObject()->SetActive(false);
    rt.RunFrames(1);
    EXPECT_EQ(Centre(), kBackground);
    r->gameObject()->SetActive(true);
    // Enabled and active again, so the missing sprite is the one reason left for drawing nothing.
    r->sprite.reset();
    rt.RunFrames(1);
    EXPECT_EQ(Centre(), kBackground);
}

TEST_F(RenderSprites, DrawHooksRunAfterTheSpritesByOrder) {
    Square("a", kRed);
    auto& module = rt.Get<RenderModule>();
    std::vector<int> ran;
    Rect whole{0, 0, 20, 20};
    // Hooks are added in the order 10, 5, 7 to show that their number, not the order of adding,
    // decides when they run. Each fill covers the whole target, so the centre shows the last one
    // to draw.
    module.AddDrawHook(10, [&](Renderer& r) {
        ran.push_back(10);
        r.FillRect(whole, kGreen.ToColor());
    });
    int blue = module.AddDrawHook(5, [&](Renderer& r) {
        ran.push_back(5);
        r.FillRect(whole, kBlue.ToColor());
    });
    module.AddDrawHook(7, [&](Renderer&) {
        ran.push_back(7);
        // The throw must be logged and must not keep the hook with order 10 from running after it.
        throw std::runtime_error("hook broke");
    });
    test::LogCapture log;
    rt.RunFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{5, 7, 10}));
    EXPECT_EQ(Centre(), kGreen);
    EXPECT_TRUE(log.Contains(LogType::Exception, "hook broke"));

    ran.clear();
    // Removal goes by the id that AddDrawHook returned, not by the order number.
    module.RemoveDrawHook(blue);
    rt.RunFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{7, 10}));
}

TEST_F(RenderSprites, VisibilityChangesAreReportedOnceEach) {
    SpriteRenderer* r = Square("coin", kRed);
    Probe(r->gameObject());
    // Still false here, because visibility is worked out during a frame and none has run yet.
    EXPECT_FALSE(r->isVisible());
    rt.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"coin:visible"}));
    EXPECT_TRUE(r->isVisible());
    rt.RunFrames(2);
    EXPECT_EQ(journal.size(), 1u);

    // Half a unit wide: at y = -1.4 the top edge is still in view, at -1.6 it has left it.
    r->transform()->SetPosition({0, -1.4f, 0});
    rt.RunFrames(1);
    EXPECT_TRUE(r->isVisible());
    // The view's lower edge is at y = -1. The square's top edge is half a unit above its centre:
    // -0.9 in the move before, which is inside, and -1.1 now, which is outside.
    r->transform()->SetPosition({0, -1.6f, 0});
    rt.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"coin:visible", "coin:invisible"}));
    r->transform()->SetPosition({0.3f, 0.3f, 0});
    rt.RunFrames(1);
    EXPECT_EQ(journal.back(), "coin:visible");
}

// A renderer is tested again only when something it depends on changed: each of those changes must
// still be seen by the next frame.
TEST_F(RenderSprites, EveryChangeAVisibilityDependsOnIsSeen) {
    auto* holder = GameObject::Create("holder");
    SpriteRenderer* r = Square("coin", kRed, 0, holder->transform());
    Probe(r->gameObject());
    // Keeps the sprite alive while the renderer has none, so a later step can give the same one
    // back.
    auto sprite = r->sprite;
    // From the growing step on, the square's centre is at x = 6.6 and the view ends at 5.5. A
    // width of 2.4 brings its left edge to 5.4, inside. The parent's scale of 2 moves the centre
    // to 5 + 3.2 = 8.2 and the half width to 2.4, so the edge is at 5.8, outside. Its own scale of
    // 4 then makes the half width 9.6, which reaches back over the view.
    const VisibilityStep steps[] = {
        {"in view from the start", [] {}, true},
        {"its parent moved away", [&] { holder->transform()->SetPosition({5, 0, 0}); }, false},
        {"the camera followed it", [&] { camera->transform()->SetPosition({5, 0, 0}); }, true},
        {"the camera zoomed in off it", [&] {
             r->transform()->SetLocalPosition({1.6f, 0, 0});
             rt.RunFrames(1);
             camera->orthographicSize = 0.5f;
         }, false},
        {"it grew into the view", [&] { r->size = {2.4f, 2.4f}; }, true},
        {"it lost its sprite", [&] { r->sprite = nullptr; }, false},
        {"it got it back", [&] { r->sprite = sprite; }, true},
        {"its parent scaled it out of the view", [&] { holder->transform()->SetLocalScale({2, 2, 1}); }, false},
        {"its own scale grew it into the view", [&] { r->transform()->SetLocalScale({4, 4, 1}); }, true},
        {"and shrank it out again", [&] { r->transform()->SetLocalScale({1, 1, 1}); }, false},
        {"a second camera looks at it", [&] {
             auto* other = GameObject::Create("other")->AddComponent<Camera>();
             // 8.2 is the square's own centre by now, so this camera sees it while the first one
             // still does not.
             other->transform()->SetPosition({8.2f, 0, 0});
         }, true},
    };
    Run(steps, *r);
    // Reported once per change, never again while nothing changes.
    rt.RunFrames(3);
    // Each of the eleven steps flips the answer, so there is one entry per step.
    EXPECT_EQ(journal.size(), 11u);
}

// A sprite well inside the view is not tested again while it moves there; once the view itself
// changes, every move counts again.
TEST_F(RenderSprites, ASpriteDeepInTheViewIsSeenToLeaveAViewThatMoved) {
    camera->orthographicSize = 4;  // a view from -4 to 4 each way
    SpriteRenderer* r = Square("coin", kRed);
    Probe(r->gameObject());
    // Moving the camera to 3.5 makes the view run from -0.5 to 7.5. At x = -1.2 the square ends at
    // -0.7: outside now, though the old view from -4 would still have held it. Turned by 45
    // degrees its half width is about 0.71, so at 8.4 it starts near 7.69, just past the right
    // edge.
    const VisibilityStep steps[] = {
        {"in the middle of the view", [] {}, true},
        {"moved a little, still in the middle", [&] { r->transform()->SetPosition({0.1f, 0, 0}); }, true},
        {"the camera moved, its left edge now at -0.5",
         [&] { camera->transform()->SetPosition({3.5f, 0, 0}); }, true},
        {"moved as far left as the old view allowed",
         [&] { r->transform()->SetPosition({-1.2f, 0, 0}); }, false},
        {"and back", [&] { r->transform()->SetPosition({1, 0, 0}); }, true},
        {"turned and nudged, deep in the view",
         [&] { r->transform()->SetPositionAndAngle({3, 1, 0}, 45); }, true},
        {"out past the right edge, still turned",
         [&] { r->transform()->SetPosition({8.4f, 0, 0}); }, false},
    };
    Run(steps, *r);
    // In, out, in, out: the steps that keep the answer add nothing.
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(RenderSprites, DeactivatingDisablingOrDestroyingEndsVisibilityAtOnce) {
    // The behaviour comes before the renderer, so it is already switched off when the renderer goes.
    auto* go = GameObject::Create("coin");
    Probe(go);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = test::SolidSprite(kRed);
    rt.RunFrames(1);
    journal.clear();

    // No frame runs between this call and the checks, so the report must come from the
    // deactivation itself.
    go->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"coin:invisible"}));
    EXPECT_FALSE(r->isVisible());
    go->SetActive(true);
    EXPECT_EQ(journal.size(), 1u);  // visible again only at the next check
    rt.RunFrames(1);
    EXPECT_EQ(journal.back(), "coin:visible");

    journal.clear();
    r->SetEnabled(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"coin:invisible"}));
    r->SetEnabled(true);
    rt.RunFrames(1);

    journal.clear();
    // Destroys the component and not its object, so the probe lives on to take the report.
    Destroy(r);
    EXPECT_TRUE(journal.empty());  // destruction waits for the end of the frame
    rt.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"coin:invisible"}));

    // Never seen, never unseen.
    auto* away = Square("away", kRed);
    // Far outside the view from its first frame on, so there is no visible state to end when it is
    // switched off.
    away->transform()->SetPosition({50, 0, 0});
    Probe(away->gameObject());
    rt.RunFrames(1);
    journal.clear();
    away->gameObject()->SetActive(false);
    EXPECT_TRUE(journal.empty());
}

TEST_F(RenderSprites, AnyCameraKeepsARendererVisible) {
    auto* other = GameObject::Create("other camera")->AddComponent<Camera>();
    other->orthographicSize = 1;
    // This camera sees x from 9 to 11 and the main one from -1 to 1, so no place is in both views.
    other->transform()->SetPosition({10, 0, 0});
    SpriteRenderer* r = Square("coin", kRed);
    Probe(r->gameObject());
    rt.RunFrames(1);
    r->transform()->SetPosition({10, 0, 0});  // out of the main camera, inside the other
    rt.RunFrames(1);
    // The jump from one view to the other happens between two frames. The renderer is in some view
    // at both tests, so nothing is reported.
    EXPECT_EQ(journal, (std::vector<std::string>{"coin:visible"}));
    other->SetEnabled(false);
    rt.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"coin:visible", "coin:invisible"}));
}

TEST_F(RenderSprites, AHandlerMayDestroyItsObjectWhenItLeavesTheView) {
    // These references turn false once their renderer is destroyed, which is how the test sees
    // that the objects are gone. Plain pointers would dangle there.
    std::vector<Ref<SpriteRenderer>> coins;
    for (int i = 0; i < 3; ++i) {
        SpriteRenderer* r = Square("coin", kRed);
        Probe(r->gameObject())->destroySelfWhenHidden = true;
        coins.emplace_back(r);
    }
    rt.RunFrames(1);
    // The coins leave in the same frame, so each handler asks for a destruction while other coins
    // may still be waiting for their test.
    for (auto& c : coins) c->transform()->SetPosition({0, -5, 0});
    rt.RunFrames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "coin:invisible"), 3);
    for (auto& c : coins) EXPECT_FALSE(c);
    rt.RunFrames(1);
    EXPECT_EQ(Centre(), kBackground);
}

TEST_F(RenderSprites, CopiesKeepTheEditorFields) {
    auto* prefab = GameObject::CreatePrefab("coin");
    auto* r = prefab->AddComponent<SpriteRenderer>();
    r->sprite = test::SolidSprite(kGreen);
    r->color = Color{1, 1, 1, 0.5f};
    r->size = {2, 3};
    r->sortingOrder = 7;
    // Switched off on the prefab so that the copy can be seen to take over the enabled flag as
    // well as the public fields.
    r->SetEnabled(false);
    auto* copy = Instantiate(*r);
    EXPECT_EQ(copy->sprite, r->sprite);
    EXPECT_EQ(copy->color, r->color);
    EXPECT_EQ(copy->size, r->size);
    EXPECT_EQ(copy->sortingOrder, 7);
    EXPECT_FALSE(copy->enabled());
    EXPECT_FALSE(copy->isVisible());
}

// Only what changed is tested each frame: a change made after a run of still frames must still be seen
// (reported once, drawn where it now is) at the next frame.
TEST_F(RenderSprites, AChangeAfterStillFramesIsSeenAtTheNextFrame) {
    // The before step sets up the opposite of the expected answer, so the change has to flip it
    // and leave exactly one report. The undo matters just for cases that touch the camera, which
    // outlives the case.
    struct Case {
        const char* what;
        std::function<void(SpriteRenderer*)> before;  // run before the still frames
        std::function<void(SpriteRenderer*)> change;
        std::function<void()> undo;                   // puts the camera back
        bool visible;
        Vector2Int pixel;  // where the red square now shows, or the background once it is gone
    };
    auto away = [](SpriteRenderer* r) { r->transform()->SetPosition({5, 0, 0}); };
    // Makes a new parent object at the given place; its transform is handed out so that it can be
    // nested or used as a parent directly.
    auto parentAt = [](Vector3 at) {
        auto* p = GameObject::Create("parent");
        p->transform()->SetPosition(at);
        return p->transform();
    };
    const Case cases[] = {
        {"moved into view", away, [](SpriteRenderer* r) { r->transform()->SetPosition({0, 0, 0}); }, {}, true, {10, 10}},
        {"its grandparent moved it into view",
         [&](SpriteRenderer* r) {
             Transform* grand = parentAt({5, 0, 0});
             Transform* parent = parentAt({5, 0, 0});
             // Keeping the world position leaves this parent at x = 5 with a local offset of 0.
             // The square joins at local 0, so it is at 5 too, and moving the grandparent to 0
             // brings the whole chain to the origin.
             parent->SetParent(grand, true);
             r->transform()->SetParent(parent, false);
         },
         [](SpriteRenderer* r) { r->transform()->parent()->parent()->SetPosition({0, 0, 0}); }, {}, true, {10, 10}},
        {"reparented into view", away,
         [&](SpriteRenderer* r) { r->transform()->SetParent(parentAt({-5, 0, 0}), false); }, {}, true, {10, 10}},
        {"moved after its transform was replaced",
         [&](SpriteRenderer* r) {
             away(r);
             // The later move goes through the replacement transform, so the renderer has to
             // notice moves of that one and not of the transform it started with.
             r->gameObject()->ReplaceTransform<RectTransform>();
         },
         [](SpriteRenderer* r) { r->transform()->SetPosition({0, 0, 0}); }, {}, true, {10, 10}},
        {"enabled again after moving while off",
         [](SpriteRenderer* r) {
             r->SetEnabled(false);
             r->transform()->SetPosition({0, 0, 0});
         },
         [](SpriteRenderer* r) { r->SetEnabled(true); }, {}, true, {10, 10}},
        {"activated again after moving while inactive",
         [](SpriteRenderer* r) {
             r->gameObject()->SetActive(false);
             r->transform()->SetPosition({0, 0, 0});
         },
         [](SpriteRenderer* r) { r->gameObject()->SetActive(true); }, {}, true, {10, 10}},
        {"the camera moved onto it", away, [&](SpriteRenderer*) { camera->transform()->SetPosition({5, 0, 0}); },
         [&] { camera->transform()->SetPosition({0, 0, 0}); }, true, {10, 10}},
        {"the camera widened onto it", away, [&](SpriteRenderer*) { camera->orthographicSize = 6; },
         [&] { camera->orthographicSize = 1; }, true, {18, 10}},
        {"it grew into view",
         [](SpriteRenderer* r) {
             // A width of 0.5 at 1.6 starts at 1.35, outside. A width of 2 starts at 0.6, or pixel
             // 16, so column 18 is covered.
             r->transform()->SetPosition({1.6f, 0, 0});
             r->size = {0.5f, 0.5f};
         },
         [](SpriteRenderer* r) { r->size = {2, 2}; }, {}, true, {18, 10}},
        {"it got its sprite", [](SpriteRenderer* r) { r->sprite = nullptr; },
         [](SpriteRenderer* r) { r->sprite = test::SolidSprite(kRed); }, {}, true, {10, 10}},
        {"it lost its sprite", [](SpriteRenderer*) {}, [](SpriteRenderer* r) { r->sprite.reset(); }, {}, false,
         {10, 10}},
        {"it moved out of view", [](SpriteRenderer*) {},
         [](SpriteRenderer* r) { r->transform()->SetPosition({0, -1.6f, 0}); }, {}, false, {10, 10}},
        // A move that keeps the answer leaves the renderer off the list: a later change in the same
        // frame must still put it on.
        {"it moved within the view, then out of it",
         [](SpriteRenderer*) {},
         [](SpriteRenderer* r) {
             r->transform()->SetPosition({0.2f, 0, 0});
             r->transform()->SetPosition({0, -1.6f, 0});
         },
         {}, false, {10, 10}},
        {"it moved within the view, then shrank out of it",
         [](SpriteRenderer* r) { r->transform()->SetPosition({1.2f, 0, 0}); },
         [](SpriteRenderer* r) {
             // At 1.3 a width of 1 starts at 0.8, still in view. The smaller width of 0.5 starts
             // at 1.05, just outside.
             r->transform()->SetPosition({1.3f, 0, 0});
             r->size = {0.5f, 0.5f};
         },
         {}, false, {18, 10}},
        {"it moved within the view, then the camera moved off it", [](SpriteRenderer*) {},
         [&](SpriteRenderer* r) {
             r->transform()->SetPosition({0.2f, 0, 0});
             camera->transform()->SetPosition({5, 0, 0});
         },
         [&] { camera->transform()->SetPosition({0, 0, 0}); }, false, {10, 10}},
        {"it moved out of view, out of sight, then the camera moved onto it", away,
         [&](SpriteRenderer* r) {
             // The move to 5.2 alone leaves it hidden. With the camera at 5 it is 0.2 right of the
             // middle, so it shows round column 12.
             r->transform()->SetPosition({5.2f, 0, 0});
             camera->transform()->SetPosition({5, 0, 0});
         },
         [&] { camera->transform()->SetPosition({0, 0, 0}); }, true, {12, 10}},
    };
    for (const Case& c : cases) {
        SpriteRenderer* r = Square("coin", kRed);
        Probe(r->gameObject());
        c.before(r);
        // Several frames without a change let the renderer drop out of the testing, so the change
        // must bring it back in. The journal is cleared afterwards to drop what the setup
        // reported.
        rt.RunFrames(5);
        journal.clear();
        c.change(r);
        rt.RunFrames(1);
        EXPECT_EQ(r->isVisible(), c.visible) << c.what;
        EXPECT_EQ(journal, (std::vector<std::string>{c.visible ? "coin:visible" : "coin:invisible"})) << c.what;
        rt.RunFrames(3);
        // Three more still frames must not repeat the report.
        EXPECT_EQ(journal.size(), 1u) << c.what;
        EXPECT_EQ(screen->target().GetPixel(c.pixel.x, c.pixel.y), c.visible ? kRed : kBackground) << c.what;
        // Some cases put the square under new parents. Destroying the root removes those along
        // with it.
        Destroy(r->transform()->root()->gameObject());
        if (c.undo) c.undo();
        rt.RunFrames(1);
    }
}

// Renderers that changed in one frame are tested in the order they started running, whatever the order
// of the changes; one that a handler moves is tested in the same pass when the pass has yet to reach it.
TEST_F(RenderSprites, ChangesAreTestedInTheOrderTheRenderersStarted) {
    SpriteRenderer* first = Square("first", kRed);
    SpriteRenderer* second = Square("second", kRed);
    SpriteRenderer* third = Square("third", kRed);
    for (SpriteRenderer* r : {first, second, third}) Probe(r->gameObject());
    rt.RunFrames(2);
    journal.clear();
    // The moves are made third, first, second, so a journal that followed the order of the changes
    // would fail the check below.
    for (SpriteRenderer* r : {third, first, second}) r->transform()->SetPosition({0, -5, 0});
    rt.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:invisible", "second:invisible", "third:invisible"}));

    // Back in view; then the second one's leaving moves the first (already tested: next frame) and
    // the third (still ahead: this frame) out again.
    for (SpriteRenderer* r : {first, second, third}) r->transform()->SetPosition({0, 0, 0});
    rt.RunFrames(1);
    journal.clear();
    second->GetComponent<VisibilityProbe>()->whenHidden = [&] {
        first->transform()->SetPosition({0, -5, 0});
        third->transform()->SetPosition({0, -5, 0});
    };
    // Nothing but the second one has changed when the pass begins; the other two are moved by its
    // handler.
    second->transform()->SetPosition({0, -5, 0});
    rt.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"second:invisible", "third:invisible"}));
    rt.RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"second:invisible", "third:invisible", "first:invisible"}));
}

// A handler may free a renderer that changed in the same frame and is still ahead in the pass, or its
// own, and go on moving others.
TEST_F(RenderSprites, AHandlerMayFreeRenderersDuringThePass) {
    SpriteRenderer* first = Square("first", kRed);
    SpriteRenderer* second = Square("second", kRed);
    Probe(first->gameObject());
    Probe(second->gameObject());
    rt.RunFrames(1);
    Ref<GameObject> doomed(second->gameObject());
    // Frees the second object at once, while its renderer is moved and still waiting for its test.
    // The reference reads false afterwards.
    first->GetComponent<VisibilityProbe>()->whenHidden = [&] { DestroyImmediate(doomed.get()); };
    // Moved before the first one on purpose: the first still has its turn earlier, so its handler
    // runs while the second is waiting.
    second->transform()->SetPosition({0, -5, 0});
    first->transform()->SetPosition({0, -5, 0});
    journal.clear();
    rt.RunFrames(2);
    EXPECT_FALSE(doomed);
    // The second one's entry comes from being freed while visible, and the extra frame shows that
    // it is not tested or reported again.
    EXPECT_EQ(journal, (std::vector<std::string>{"first:invisible", "second:invisible"}));

    SpriteRenderer* later = Square("later", kRed);
    Probe(later->gameObject());
    rt.RunFrames(1);
    Ref<GameObject> self(first->gameObject());
    // The handler destroys the object whose probe is calling it, then goes on to move another.
    // This works because the probe calls a copy of the function: its captures outlive the probe.
    first->GetComponent<VisibilityProbe>()->whenHidden = [&] {
        DestroyImmediate(self.get());
        later->transform()->SetPosition({0, -5, 0});
    };
    first->transform()->SetPosition({0, 0, 0});
    rt.RunFrames(1);
    journal.clear();
    first->transform()->SetPosition({0, -5, 0});
    rt.RunFrames(1);
    EXPECT_FALSE(self);
    // The first one reports once, although it both left the view and was destroyed. The later one
    // started after it, so the move made in the handler is tested in the same pass.
    EXPECT_EQ(journal, (std::vector<std::string>{"first:invisible", "later:invisible"}));
}

// The test settles most sprites from the square round them without reading their angle; near a view's
// edge the turned bounds decide. Either way the answer is the bounds' own.
TEST_F(RenderSprites, TurnedSpritesAreSeenExactlyWhenTheirBoundsMeetTheView) {
    SpriteRenderer* r = Square("turned", kRed);
    // Long and thin, so its bounds change much with the angle. Half the diagonal is about 0.255,
    // so a square reaching 0.26 each way holds it at any angle.
    r->size = {0.5f, 0.1f};
    const Rect view = camera->viewRect();
    int cases = 0, near = 0;
    for (float x : {0.f, 0.7f, 0.9f, 0.98f, 1.02f, 1.1f, 1.3f, 5.f, -1.03f})
        for (float y : {0.f, 0.99f, -1.05f})
            for (float angle = 0; angle < 180; angle += 7.5f) {
                r->transform()->SetPosition({x, y, 0});
                r->transform()->SetAngle(angle);
                rt.RunFrames(1);
                // The bounds give the expected answer. It is compared with a direct query first
                // and then with what the frame's own pass stored.
                const bool expected = view.Overlaps(r->bounds());
                ASSERT_EQ(r->OverlapsAny({view}), expected) << x << ", " << y << " at " << angle;
                ASSERT_EQ(r->isVisible(), expected) << x << ", " << y << " at " << angle;
                ++cases;
                // Counts the cases where the square and the bounds disagree. At x = 1.1, y = 0 and
                // 90 degrees the sprite starts at 1.05, outside, while the square starts at 0.84
                // and overlaps.
                near += expected != view.Overlaps(Rect{x - 0.26f, y - 0.26f, 0.52f, 0.52f});
            }
    // 24 angles, since 180 / 7.5 = 24 and steps of 7.5 are exact in a float; a loop that ended
    // early would show here.
    EXPECT_EQ(cases, 9 * 3 * 24);
    EXPECT_GT(near, 0);  // some cases the square alone would have answered wrongly
}

}  // namespace
