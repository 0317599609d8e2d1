/*
 * Checks which object a pointer hits where images overlap, and how groups, sibling order, canvas
 * order, filters and a camera change the answer. Tests start from a back image covering the canvas
 * and a centred 400 x 400 front image that carries a CanvasGroup. They change some state and ask
 * for the top hit straight away, with no frame run in between. Screen() turns canvas units
 * measured from the centre into pixels, while the world-space test passes pixels directly.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

class UiRaycast : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // back is made first, so front is the later sibling and wins wherever the two overlap.
        back = Img("back", nullptr, {0, 0}, {1080, 1920});
        front = Img("front", nullptr, {0, 0}, {400, 400});
        group = front->gameObject()->AddComponent<CanvasGroup>();
    }
    Image* back = nullptr;
    Image* front = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(UiRaycast, GroupsAndRaycastTargetDecideWhatThePointerHits) {
    struct Case {
        const char* what;
        float alpha;
        bool interactable, blocks, target;
        const char* hit;
    };
    const Case cases[] = {
        {"shown", 1, true, true, true, "front"},
        {"hidden but blocking", 0, true, true, true, "front"},
        {"not interactable still blocks", 1, false, true, true, "front"},
        {"lets the pointer through", 1, true, false, true, "back"},
        {"not a raycast target", 1, true, true, false, "back"},
    };
    // Each case writes all four values, so nothing carries over from the case before it.
    for (const Case& c : cases) {
        group->alpha = c.alpha;
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocks;
        front->raycastTarget = c.target;
        EXPECT_EQ(TopHit(Screen({0, 0})), c.hit) << c.what;
        // 300 is outside front's half width of 200, so this point reaches back in every case.
        EXPECT_EQ(TopHit(Screen({300, 0})), "back") << c.what;
    }
}

TEST_F(UiRaycast, NestedGroupsCombineUnlessTheInnerIgnoresItsParents) {
    auto* inner = Img("inner", front->transform(), {0, 0}, {100, 100});
    auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
    auto* button = inner->gameObject()->AddComponent<Button>();
    group->alpha = 0.5f;
    innerGroup->alpha = 0.5f;
    // front and inner both sit under this group, so with blocking off neither can be hit and the
    // pointer falls through to back.
    group->blocksRaycasts = false;
    group->interactable = false;

    EXPECT_EQ(TopHit(Screen({0, 0})), "back");
    // Alphas multiply up the chain: 0.5 * 0.5 = 0.25. Once the inner group ignores its parents,
    // its own 0.5 is the result.
    EXPECT_FLOAT_EQ(CanvasGroup::Resolve(inner->gameObject()).alpha, 0.25f);
    EXPECT_FALSE(button->IsInteractable());

    innerGroup->ignoreParentGroups = true;
    EXPECT_EQ(TopHit(Screen({0, 0})), "inner");
    EXPECT_FLOAT_EQ(CanvasGroup::Resolve(inner->gameObject()).alpha, 0.5f);
    EXPECT_TRUE(button->IsInteractable());

    // What is drawn carries the combined alpha.
    innerGroup->ignoreParentGroups = false;
    // The draw list belongs to a rendered frame, so one must run after the flag is put back.
    rt.RunFrames(1);
    bool found = false;
    for (const UIDrawCommand& cmd : UISystem::Instance().lastDrawList())
        if (cmd.source == inner) {
            found = true;
            EXPECT_FLOAT_EQ(cmd.color.a, 0.25f);
        }
    // Without this the loop would pass even if inner had not been drawn at all.
    EXPECT_TRUE(found);
}

TEST_F(UiRaycast, LaterSiblingsAndHigherCanvasesAreHitFirst) {
    auto* a = Img("a", nullptr, {0, 0}, {200, 200});
    // a spans x -100..100 and b spans -50..150, so the point at 20 lies in both and order alone
    // decides.
    Img("b", nullptr, {50, 0}, {200, 200});
    EXPECT_EQ(TopHit(Screen({20, 0})), "b");
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(TopHit(Screen({20, 0})), "a");

    // A canvas made earlier but sorted higher covers this one.
    Canvas* popup = MakeCanvas("popup", 5);
    // As first sibling the popup gains nothing from its place in the hierarchy, which leaves its
    // sorting order of 5 to put it on top.
    popup->transform()->SetAsFirstSibling();
    auto* go = GameObject::Create("sheet");
    go->ReplaceTransform<RectTransform>()->SetParent(popup->transform(), false);
    go->AddComponent<Image>();
    EXPECT_EQ(TopHit(Screen({20, 0})), "sheet");
    popup->sortingOrder = -1;
    EXPECT_EQ(TopHit(Screen({20, 0})), "a");
}

// Lets the pointer through on the left half of its object.
class LeftHole : public Behaviour, public ICanvasRaycastFilter {
    ZORBEL_COMPONENT(LeftHole)
public:
    LeftHole() = default;
    LeftHole(const LeftHole& o) : Behaviour(o) {}
    // The point is in screen pixels, where 270 is the middle of the 540-wide screen. Canvas x -100
    // becomes 220 and is refused; 100 becomes 320 and is accepted.
    bool IsRaycastLocationValid(Vector2 p, const Camera*) override { return p.x >= 270; }
};

TEST_F(UiRaycast, FiltersOnTheObjectOrAboveCanRefuseAPoint) {
    // The child covers front exactly and has no filter of its own, so a refusal on the left half
    // must come from the one on its parent.
    auto* child = Img("child", front->transform(), {0, 0}, {400, 400});
    auto* hole = front->gameObject()->AddComponent<LeftHole>();
    EXPECT_EQ(TopHit(Screen({-100, 0})), "back");
    EXPECT_EQ(TopHit(Screen({100, 0})), "child");
    hole->SetEnabled(false);
    EXPECT_EQ(TopHit(Screen({-100, 0})), "child");
    (void)child;
}

TEST_F(UiRaycast, PointerOverAControlIsReportedForThePressedPointer) {
    // With back out of the way, a point outside front has no image under it.
    back->raycastTarget = false;
    Press(Screen({0, 0}));
    EXPECT_TRUE(events->IsPointerOverGameObject(0));
    EXPECT_TRUE(events->IsPointerOverGameObject());
    Move(Screen({400, 0}));
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
    // The release lands on front again, so the false result below comes from the lifted pointer
    // and not from its position.
    Release(Screen({0, 0}));
    rt.RunFrames(1);
    EXPECT_FALSE(events->IsPointerOverGameObject(0));  // the finger has gone
}

}  // namespace

#include "engine/render/Camera.h"

namespace {

TEST_F(UiRaycast, WorldSpaceCanvasesAreHitThroughTheCamera) {
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->AddComponent<Camera>()->orthographicSize = 4.8f;  // 100 pixels per unit on 540 x 960
    Canvas* world = MakeCanvas("world", 10);
    world->renderMode = RenderMode::WorldSpace;
    auto* rect = dynamic_cast<RectTransform*>(world->transform());
    rect->SetLocalScale({1, 1, 1});  // it was fitted to the screen while it was an overlay
    rect->SetSizeDelta({4, 2});
    rect->SetPosition({1, 0, 0});
    auto* sign = GameObject::Create("sign");
    sign->ReplaceTransform<RectTransform>()->SetParent(world->transform(), false);
    auto* sr = dynamic_cast<RectTransform*>(sign->transform());
    // Full anchors with a zero size delta make the sign fill the canvas, 4 x 2 world units.
    sr->SetAnchors({0, 0}, {1, 1});
    sr->SetSizeDelta({0, 0});
    sign->AddComponent<Image>();
    // The sign spans world x -1..3, y -1..1: screen x 170..570, y 380..580.
    EXPECT_EQ(TopHit({175, 480}), "sign");
    EXPECT_EQ(TopHit({165, 480}), "back");
    EXPECT_EQ(TopHit({300, 590}), "back");
}

}  // namespace
