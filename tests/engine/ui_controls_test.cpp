/*
 * Drives UI controls the way a user does and checks their values, events, tints and scroll
 * positions. Positions are given in canvas units and turned by Screen into window pixels, two
 * units to a pixel; presses and moves then go through the event system, or in the last test
 * through the input system itself. Listeners record what they hear, so both the values and the
 * number of events are checked. Fixtures build the scroll view and the input field once for each
 * test. Several tests walk a table of steps that build on each other, running frames after each
 * change so that remembered state has to catch up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

class UiControls : public test::UiFixture {};

TEST_F(UiControls, RemoveAllListenersKeepsTheScenesWiring) {
    auto* img = Img("button", nullptr, {0, 0}, {300, 120});
    auto* button = img->gameObject()->AddComponent<Button>();
    std::vector<std::string> heard;
    button->onClick.AddPersistentListener([&] { heard.push_back("scene"); });
    // The returned id is kept because it is the handle by which this one listener can be removed
    // later.
    auto a = button->onClick.AddListener([&] { heard.push_back("a"); });
    button->onClick.AddListener([&] { heard.push_back("b"); });

    Tap(Screen({0, 0}));
    // The scene's wiring runs first, then the listeners added by code in the order they were
    // added.
    EXPECT_EQ(heard, (std::vector<std::string>{"scene", "a", "b"}));

    heard.clear();
    button->onClick.RemoveListener(a);
    Tap(Screen({0, 0}));
    EXPECT_EQ(heard, (std::vector<std::string>{"scene", "b"}));

    heard.clear();
    button->onClick.RemoveAllListeners();
    Tap(Screen({0, 0}));
    EXPECT_EQ(heard, (std::vector<std::string>{"scene"}));

    // A copy of the button keeps the wiring but none of the listeners code added.
    button->onClick.AddListener([&] { heard.push_back("runtime"); });
    // The original holds one listener of each kind at this point, so the 0 below shows that the
    // runtime one was left behind rather than that there was none to copy.
    Button* copy = Instantiate(*button, canvas->transform());
    EXPECT_EQ(copy->onClick.GetPersistentEventCount(), 1);
    EXPECT_EQ(copy->onClick.GetRuntimeListenerCount(), 0);
}

TEST_F(UiControls, ListenersChangedDuringAClickTakeEffectNextTime) {
    UIEvent<> ev;
    std::vector<int> heard;
    // Declared ahead of the first listener, which captures it by reference, and filled in by the
    // second AddListener. It holds the real id by the time Invoke runs.
    UIEvent<>::Id second = 0;
    ev.AddListener([&] {
        heard.push_back(1);
        ev.RemoveListener(second);
        ev.AddListener([&] { heard.push_back(3); });
    });
    second = ev.AddListener([&] { heard.push_back(2); });
    ev.Invoke();
    // The removal already counts in the running Invoke, so 2 is not heard, while the listener
    // added in the middle of it is not called, so 3 is not heard either.
    EXPECT_EQ(heard, (std::vector<int>{1}));
}

TEST_F(UiControls, ClicksNeedAnInteractableButtonReleasedOverIt) {
    auto* img = Img("button", nullptr, {0, 0}, {300, 120});
    auto* button = img->gameObject()->AddComponent<Button>();
    button->targetGraphic = img;
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Press(Screen({0, 0}));
    EXPECT_EQ(img->tint(), button->pressedColor);
    // The button reaches 60 units up from the centre, so 300 is well outside it. Letting go there
    // gives no click but still ends the pressed state and its tint.
    Release(Screen({0, 300}));  // slid off before letting go
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(img->tint(), button->normalColor);

    auto* group = img->gameObject()->AddComponent<CanvasGroup>();
    // The button's own flag stays on; a closed group on the same object is enough to block clicks
    // and to show the disabled tint.
    group->interactable = false;
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(img->tint(), button->disabledColor);

    group->interactable = true;
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
}

// The groups above a button are remembered between frames: every way the scene can change them
// must show in the button's state and tint by the next frame.
TEST_F(UiControls, AButtonFollowsTheGroupsAboveItAsTheSceneChanges) {
    auto* panel = Rect("panel", nullptr, {0, 0}, {600, 600});
    auto* other = Rect("other", nullptr, {0, 0}, {600, 600});
    auto* img = Img("button", panel, {0, 0}, {300, 120});
    auto* button = img->gameObject()->AddComponent<Button>();
    button->targetGraphic = img;
    // Filled in by the steps that create the groups and used by later ones, so the steps cannot be
    // reordered or run alone.
    CanvasGroup* panelGroup = nullptr;
    CanvasGroup* own = nullptr;
    struct Step {
        const char* what;
        std::function<void()> change;
        bool interactable;
    };
    const Step steps[] = {
        {"a closed group added above", [&] {
             panelGroup = panel->gameObject()->AddComponent<CanvasGroup>();
             panelGroup->interactable = false;
         }, false},
        {"moved out from under it", [&] { img->transform()->SetParent(other); }, true},
        {"moved back", [&] { img->transform()->SetParent(panel); }, false},
        {"its own group ignoring the parents", [&] {
             own = img->gameObject()->AddComponent<CanvasGroup>();
             // The closed group on the panel is still there; the button opens because its own
             // group cuts off what is above. Destroying that group in the next step lets the
             // panel's group count again.
             own->ignoreParentGroups = true;
         }, true},
        {"its own group destroyed", [&] { DestroyImmediate(own); }, false},
        {"the group above disabled", [&] { panelGroup->SetEnabled(false); }, true},
        {"the group above enabled again", [&] { panelGroup->SetEnabled(true); }, false},
        {"the group above opened", [&] { panelGroup->interactable = true; }, true},
        {"the group above closed and destroyed at the end of a frame", [&] {
             panelGroup->interactable = false;
             // Destroy takes effect with the end of a frame, so the step runs one itself. The
             // group is closed when it goes, so the button can open again just because the group
             // is no longer counted.
             Destroy(panelGroup);
             rt.RunFrames(1);
         }, true},
    };
    for (const Step& step : steps) {
        step.change();
        rt.RunFrames(1);
        EXPECT_EQ(button->IsInteractable(), step.interactable) << step.what;
        EXPECT_EQ(img->tint(), step.interactable ? button->normalColor : button->disabledColor) << step.what;
    }
}

// A button's tint is worked out again only after something it depends on changed: every such change
// shows by the next frame, also after frames in which nothing changed.
TEST_F(UiControls, AButtonsTintFollowsEveryChangeItDependsOn) {
    auto* img = Img("button", nullptr, {0, 0}, {300, 120});
    auto* other = Img("other", nullptr, {400, 0}, {100, 100});
    auto* button = img->gameObject()->AddComponent<Button>();
    button->targetGraphic = img;
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    struct Step {
        const char* what;
        std::function<void()> change;
        // The graphic whose tint is checked. It differs between steps because the button is given
        // another target halfway through.
        Image* target;
        Color tint;
    };
    // The expected colours are copied when the table is built, before any step runs. The first two
    // rows therefore hold the button's starting colours, even though later steps change both.
    const Step steps[] = {
        {"made not interactable", [&] { button->interactable = false; }, img, button->disabledColor},
        {"interactable again", [&] { button->interactable = true; }, img, button->normalColor},
        {"a new normal colour", [&] { button->normalColor = red; }, img, red},
        {"its tint set by someone else", [&] { img->SetTint(blue); }, img, red},
        {"another target graphic", [&] { button->targetGraphic = other; }, other, red},
        {"a new disabled colour while not interactable", [&] {
             button->interactable = false;
             button->disabledColor = green;
         }, other, green},
        {"copied from another button's flag", [&] {
             // The new button's flag is at its default, so assigning it makes this button
             // interactable again after the previous step. The change arrives by copying one flag
             // to another rather than from a plain true, and must be noticed just the same.
             auto* twin = other->gameObject()->AddComponent<Button>();
             button->interactable = twin->interactable;
         }, other, red},
        {"its object switched off and on", [&] {
             // The flag ends as it began, but a frame passes in between with the object switched
             // off. Coming back, the button must show its normal tint and not the disabled one.
             button->interactable = false;
             button->gameObject()->SetActive(false);
             rt.RunFrames(1);
             button->interactable = true;
             button->gameObject()->SetActive(true);
         }, other, red},
    };
    for (const Step& step : steps) {
        // Gives the button time to settle, so that the change that follows has to wake the tint
        // calculation by itself.
        rt.RunFrames(3);  // frames with nothing new
        step.change();
        rt.RunFrames(1);
        EXPECT_EQ(step.target->tint(), step.tint) << step.what;
    }
}

// A scroll view of 400 x 600 units with a 2000-unit column of content and a button on it.
class UiScroll : public test::UiFixture {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, which would not run without the call.
        UiFixture::SetUp();
        // Fills the canvas beneath the view, so a point where nothing in the view is hit still has
        // a definite answer.
        Img("behind", nullptr, {0, 0}, {1080, 1920});
        auto* view = Img("view", nullptr, {0, 0}, {400, 600});
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        // Anchored along the view's top edge from side to side, so the width follows the view's
        // 400 and the height is 2000. With the pivot at the top, an anchored y of 0 shows the
        // start, and scrolling down raises it to at most 2000 - 600 = 1400.
        content = Rect("content", view->transform(), {0, 0}, {0, 2000}, {0, 1}, {1, 1});
        content->SetPivot({0.5f, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
        auto* rowImg = Img("row", content, {0, -150}, {400, 100});
        rowImg->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
        // Set again after the anchors, as the position is now measured from the content's top. The
        // view's top is at 300, so the row's centre is at canvas y 300 - 150 = 150, which is where
        // the drag test presses.
        rowImg->rectTransform()->SetAnchoredPosition({0, -150});
        row = rowImg->gameObject()->AddComponent<Button>();
        row->onClick.AddListener([this] { ++clicks; });
        // A row far down the content, outside the view.
        auto* lowImg = Img("low", content, {0, 0}, {400, 100});
        lowImg->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
        lowImg->rectTransform()->SetAnchoredPosition({0, -900});
        low = lowImg;
    }
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    Button* row = nullptr;
    Image* low = nullptr;
    int clicks = 0;
};

TEST_F(UiScroll, ADragPastTheThresholdScrollsInsteadOfClicking) {
    struct Case {
        float movePixels;
        int clicks;
        float contentY;
    };
    // The threshold is 10 reference pixels: 5 on this window.
    const Case cases[] = {{3, 1, 0}, {40, 0, 80}};
    for (const Case& c : cases) {
        clicks = 0;
        content->SetAnchoredPosition({0, 0});
        Vector2 at = Screen({0, 150});
        Press(at);
        Move({at.x, at.y + c.movePixels});
        EXPECT_EQ(row->isPressed(), c.movePixels < 5) << c.movePixels;
        EXPECT_NEAR(content->anchoredPosition().y, c.contentY, 0.01) << c.movePixels;  // with the finger
        Release({at.x, at.y + c.movePixels});
        EXPECT_EQ(clicks, c.clicks) << c.movePixels;
        // Ends any coasting left by the release, so that the next case starts from content at
        // rest.
        scroll->StopMovement();
    }
}

TEST_F(UiScroll, ContentOutsideTheViewportIsNeitherHitNorDrawn) {
    // The low row sits at y -900 from the content's top: below the view (which ends at -300).
    Vector2 lowScreen = Screen({0, 300 - 900});
    EXPECT_EQ(TopHit(lowScreen), "behind");
    // The draw list read below belongs to the last frame, so one has to run after the scene is
    // built.
    rt.RunFrames(1);
    auto drawn = [&](const Graphic* g) {
        for (const UIDrawCommand& cmd : UISystem::Instance().lastDrawList())
            if (cmd.source == g) return true;
        return false;
    };
    EXPECT_FALSE(drawn(low));
    EXPECT_TRUE(drawn(row->GetComponent<Image>()));
    for (const UIDrawCommand& cmd : UISystem::Instance().lastDrawList())
        if (cmd.source == row->GetComponent<Image>()) {
            ASSERT_TRUE(cmd.clipped);
            // In pixels: the view of 400 x 600 units is 200 x 300, centred in a 540 x 960 window,
            // so it starts at (540 - 200) / 2 = 170 and (960 - 300) / 2 = 330. The type is
            // qualified because plain Rect names the fixture's helper here.
            EXPECT_EQ(cmd.clip, (engine::Rect{170, 330, 200, 300}));
        }

    // Scrolled down to it, it comes into view and takes the pointer.
    scroll->SetVerticalNormalizedPosition(1 - 600 / 1400.f);
    EXPECT_EQ(TopHit(Screen({0, 0})), "low");
}

TEST_F(UiScroll, NormalizedPositionMapsTheContentRange) {
    std::vector<float> heard;
    scroll->onValueChanged.AddListener([&](Vector2 p) { heard.push_back(p.y); });
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);  // at the top
    struct Case {
        float normalized, contentY;
    };
    // Position 1 is the top and 0 the bottom, so the content's y is (1 - position) * 1400: 0.25
    // gives 0.75 * 1400 = 1050.
    const Case cases[] = {{0, 1400}, {0.5f, 700}, {1, 0}, {0.25f, 1050}};
    for (const Case& c : cases) {
        scroll->SetVerticalNormalizedPosition(c.normalized);
        EXPECT_NEAR(content->anchoredPosition().y, c.contentY, 0.01);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalized, 1e-4);
    }
    // Each of the four cases differs from the position before it and reports once; reading the
    // position reports nothing.
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_NEAR(heard.back(), 0.25f, 1e-4);
}

TEST_F(UiScroll, AFlingCoastsToAStopAndAPullPastTheEdgeSpringsBack) {
    Vector2 at = Screen({0, 0});
    Press(at);
    // Several moves instead of one jump, so the drag has a speed to carry on with when the finger
    // lifts.
    for (int i = 1; i <= 4; ++i) Move({at.x, at.y + 20.f * static_cast<float>(i)});
    Release({at.x, at.y + 80});
    float released = content->anchoredPosition().y;
    EXPECT_GT(scroll->velocity().y, 100);
    rt.RunFrames(10);
    float coasted = content->anchoredPosition().y;
    EXPECT_GT(coasted, released + 20);
    rt.AdvanceSeconds(5);
    // The speed has to become exactly zero, not merely small; the content must then stay at the
    // same spot over further frames.
    EXPECT_EQ(scroll->velocity().y, 0);
    float stopped = content->anchoredPosition().y;
    rt.RunFrames(5);
    EXPECT_EQ(content->anchoredPosition().y, stopped);

    // Pulled down past the top: less than the finger's travel, then back to the edge.
    scroll->SetVerticalNormalizedPosition(1);
    Press(at);
    // Passes the threshold of 5 pixels so that the drag has begun before the long pull.
    Move({at.x, at.y - 10});
    Move({at.x, at.y - 100});
    EXPECT_LT(content->anchoredPosition().y, 0);
    // A pull of 100 pixels is 200 units. Past the edge the content gives way by less than that, so
    // its y lies between -200 and 0.
    EXPECT_GT(content->anchoredPosition().y, -200);  // the finger went 200 units
    Release({at.x, at.y - 100});
    rt.AdvanceSeconds(2);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5);
}

// A scroll view's handler may switch off or free other scroll views while the views move: those are
// passed over, and one switched on again moves from the next frame.
TEST_F(UiScroll, AHandlerMayStopOrFreeOtherScrollViewsWhileTheyMove) {
    auto* secondView = Img("second", nullptr, {400, 700}, {10, 10});
    auto* second = secondView->gameObject()->AddComponent<ScrollRect>();
    second->content = Rect("second content", secondView->transform(), {0, 0}, {0, 50}, {0, 1}, {1, 1});
    auto* thirdView = Img("third", nullptr, {-400, 700}, {10, 10});
    thirdView->gameObject()->AddComponent<ScrollRect>();
    // Armed once the finger is up, so that it runs while the views coast, from their walk.
    bool armed = false;
    int moves = 0;
    scroll->onValueChanged.AddListener([&](Vector2) {
        // Calls before arming are not counted, because the increment is skipped while armed is
        // false. The changes below run on the first armed call and not again, while moves goes on
        // counting.
        if (!armed || ++moves != 1) return;
        second->gameObject()->SetActive(false);
        // Frees the third view at once, while the views are being moved and not at the end of the
        // frame. The second is switched off and on around it, so both kinds of change fall into
        // the same walk.
        DestroyImmediate(thirdView->gameObject());
        second->gameObject()->SetActive(true);
    });
    Vector2 at = Screen({0, 0});
    Press(at);
    for (int i = 1; i <= 4; ++i) Move({at.x, at.y + 20.f * static_cast<float>(i)});
    Release({at.x, at.y + 80});
    armed = true;
    rt.RunFrames(10);
    EXPECT_GT(moves, 1);
    // The second view is switched on again within the handler and must still be running after the
    // remaining frames.
    EXPECT_TRUE(second->isRunning());
    EXPECT_GT(content->anchoredPosition().y, 80);
}

// Content at rest is looked at again after any change that can put it past an edge: it springs back.
TEST_F(UiScroll, ContentChangedWhileAtRestStillSpringsBackToItsEdge) {
    auto* view = scroll->GetComponent<Image>()->rectTransform();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases do not depend on each other, since the loop restores the layout first. From the
    // bottom, at y 1400, shrinking the content to 1000 leaves a range of 400 and a position of 1 -
    // 1400 / 400 = -2.5; moving it by 500 gives 1 - 1900 / 1400, about -0.36.
    const Case cases[] = {
        {"the content shrunk", [&] { content->SetSizeDelta({0, 1000}); }},
        {"the view grown", [&] { view->SetSizeDelta({400, 900}); }},
        {"the content moved by its transform", [&] {
             Vector3 p = content->localPosition();
             content->SetLocalPosition({p.x, p.y + 500, p.z});
         }},
        {"the content's pivot moved", [&] { content->SetPivot({0.5f, 0}); }},
        {"the content's anchors moved", [&] { content->SetAnchors({0, 2}, {1, 2}); }},
    };
    for (const Case& c : cases) {
        content->SetPivot({0.5f, 1});
        content->SetAnchors({0, 1}, {1, 1});
        content->SetSizeDelta({0, 2000});
        view->SetSizeDelta({400, 600});
        // Comes after the sizes, pivot and anchors are restored, because where the bottom end lies
        // depends on them.
        scroll->SetVerticalNormalizedPosition(0);  // at the bottom end
        rt.RunFrames(30);                          // at rest: nothing moves any more
        float rest = content->anchoredPosition().y;
        rt.RunFrames(2);
        // Confirms that the content is really at rest; otherwise a view still in motion could
        // spring back without having noticed the change.
        ASSERT_EQ(content->anchoredPosition().y, rest) << c.what;
        c.change();
        float out = scroll->verticalNormalizedPosition();
        // Guards the case itself: a change that left the content within bounds would make the
        // checks below pass without any spring.
        ASSERT_TRUE(out < -0.01f || out > 1.01f) << c.what << ": the change left it in bounds (" << out << ")";
        rt.AdvanceSeconds(2);
        float back = scroll->verticalNormalizedPosition();
        EXPECT_GT(back, -0.01f) << c.what;
        EXPECT_LT(back, 1.01f) << c.what;
        EXPECT_EQ(scroll->velocity().y, 0) << c.what;
    }
}

TEST_F(UiControls, SliderReportsEveryChangeFromCodeAndFromThePointer) {
    auto* track = Img("slider", nullptr, {0, 0}, {800, 60});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    auto* area = Rect("handleArea", track->transform(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* handle = Img("handle", area, {0, 0}, {40, 80});
    // Starts with both anchors at the left edge and so with no width. The slider shows its value
    // by moving the right anchor, whose x is then the filled share.
    auto* fill = Rect("fill", track->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 1});
    slider->handleRect = handle->rectTransform();
    slider->fillRect = fill;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    slider->SetMaxValue(10);
    slider->SetValue(4);
    slider->SetValue(4);   // no change, no event
    slider->SetValue(25);  // clamped
    slider->SetWholeNumbers(true);
    slider->SetValue(6.6f);
    slider->SetMaxValue(5);  // the value follows the new range
    // Seven calls give four events: 4, then 25 clamped to 10, then 6.6 rounded to 7, then 7 cut to
    // the new maximum of 5. Repeating 4, widening the range and switching to whole numbers at 10
    // change no value and stay silent.
    EXPECT_EQ(heard, (std::vector<float>{4, 10, 7, 5}));
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 1);

    // A press on the track jumps there; dragging follows the finger.
    heard.clear();
    slider->SetValueWithoutNotify(0);
    EXPECT_TRUE(heard.empty());
    // The track runs from -400 to 400, so this is 60 percent of the way: 0.6 * 5 = 3.
    Press(Screen({-400 + 800 * 0.6f, 0}));
    EXPECT_FLOAT_EQ(slider->value(), 3);
    // Two units beyond 80 percent is 0.8025 * 5, about 4.01, which whole numbers round to 4. The
    // handle and fill then sit at 4 / 5 = 0.8 and not under the finger.
    Move(Screen({-400 + 800 * 0.8f + 2, 0}));
    EXPECT_FLOAT_EQ(slider->value(), 4);
    Release(Screen({-400 + 800 * 0.8f + 2, 0}));
    EXPECT_EQ(heard, (std::vector<float>{3, 4}));
    EXPECT_FLOAT_EQ(handle->rectTransform()->anchorMin().x, 0.8f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.8f);
}

class UiInput : public test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto* box = Img("field", nullptr, {0, 0}, {600, 100});
        field = box->gameObject()->AddComponent<InputField>();
        auto* label = Rect("label", box->transform(), {0, 0}, {0, 0}, {0, 0}, {1, 1});
        text = label->gameObject()->AddComponent<Text>();
        // The label covers the whole box; with this off, presses go through to the field behind
        // it.
        text->raycastTarget = false;
        field->textComponent = text;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ended.push_back(s); });
    }
    void Type(const std::string& s) {
        // The text waits in a queue until a frame runs, so the helper runs one and the result can
        // be read right after the call. Key works the same way.
        UISystem::Instance().QueueText(s);
        rt.RunFrames(1);
    }
    void Key(EditKey k) {
        UISystem::Instance().QueueKey(k);
        rt.RunFrames(1);
    }
    InputField* field = nullptr;
    Text* text = nullptr;
    std::vector<std::string> changes, ended;
};

// The caret blinks every second while the field has focus: the UI module ticks the field each frame.
TEST_F(UiInput, TheCaretBlinksWhileFocused) {
    // An index of -1 means that no caret is shown.
    EXPECT_EQ(text->caretIndex, -1);
    Tap(Screen({0, 0}));
    ASSERT_TRUE(field->isFocused());
    Type("ab");
    EXPECT_EQ(text->caretIndex, 2);
    rt.AdvanceSeconds(0.6f);
    EXPECT_EQ(text->caretIndex, -1);  // off for the second half of each second
    // About 1.1 seconds have now passed, which falls in the first half of the next second, so the
    // caret is back at its old place.
    rt.AdvanceSeconds(0.5f);
    EXPECT_EQ(text->caretIndex, 2);
}

TEST_F(UiInput, TypingNeedsFocusAndStopsAtTheCharacterLimit) {
    field->SetCharacterLimit(4);
    Type("ab");
    // The text is dropped and not kept for later: after the tap, the first change heard is the
    // newly typed "ab".
    EXPECT_EQ(field->text(), "");  // not focused yet

    Tap(Screen({0, 0}));
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(UISystem::Instance().textInputActive());
    Type("ab");
    Type("cdef");
    EXPECT_EQ(field->text(), "abcd");
    // Typing "cdef" with two places left keeps "cd" and reports one change with the whole new
    // text, not one for each character.
    EXPECT_EQ(changes, (std::vector<std::string>{"a" "b", "abcd"}));

    struct Case {
        const char* what;
        int limit;
        std::string typed, expected;
    };
    // The limit counts characters, not bytes, and single-line fields drop line breaks.
    const Case cases[] = {
        {"CJK", 4, "你好世界再见", "你好世界"},
        {"line breaks", 0, "a\nb\r\tc", "abc"},
        {"tags stay text", 0, "<color=#FF0000>x</color>", "<color=#FF0000>x</color>"},
    };
    for (const Case& c : cases) {
        field->SetText("");
        field->SetCharacterLimit(c.limit);
        Type(c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.what;
        EXPECT_EQ(text->text, c.expected) << c.what;
        // Turned off on the label so that typed tags are displayed as they are instead of being
        // read as formatting.
        EXPECT_FALSE(text->supportRichText) << c.what;
    }

    // The field still holds the tag text of the last case, so its first three characters are what
    // remains.
    field->SetCharacterLimit(3);  // a lower limit cuts what is there
    EXPECT_EQ(field->text(), "<co");
}

TEST_F(UiInput, EditingKeysWorkOnCharactersAndSubmitEndsTheEdit) {
    Tap(Screen({0, 0}));
    Type("好a世");
    // The caret stands at 3 after typing; Left takes it to 2, between "a" and the last character.
    // Backspace removes the one before it and leaves the caret at 1, where the "x" then goes in.
    Key(EditKey::Left);
    Key(EditKey::Backspace);  // removes the "a", a whole character
    EXPECT_EQ(field->text(), "好世");
    EXPECT_EQ(field->caretPosition(), 1);
    Type("x");
    EXPECT_EQ(field->text(), "好x世");
    Key(EditKey::Submit);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(UISystem::Instance().textInputActive());
    EXPECT_EQ(ended, (std::vector<std::string>{"好x世"}));

    // Focused again, a press elsewhere ends the edit too.
    Tap(Screen({0, 0}));
    // The field reaches 50 units up from the centre, so 600 is outside it. This second edit
    // changed no text, yet its end is reported too.
    Tap(Screen({0, 600}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended.size(), 2u);
}

}  // namespace

#include "engine/input/InputSystem.h"

namespace {

class UiFromInput : public test::UiFixture {
protected:
    // Can be taken from rt in an initializer because the base fixture, which holds the Runtime, is
    // constructed before this member.
    InputSystem& in = rt.Get<InputSystem>();
};

TEST_F(UiFromInput, FingersTheMouseAndTheKeyboardReachTheControls) {
    auto* img = Img("button", nullptr, {0, 0}, {300, 120});
    int clicks = 0;
    img->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Vector2 at = Screen({0, 0});

    // Press and release are given a frame each, so the controls see the finger down before it
    // lifts. The finger's id, 3, is also the pointer id asked about below.
    in.InjectTouch(3, TouchPhase::Began, at);
    rt.RunFrames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject(3));
    in.InjectTouch(3, TouchPhase::Ended, at);
    rt.RunFrames(1);
    EXPECT_EQ(clicks, 1);

    in.InjectMouseButton(0, true, at);
    rt.RunFrames(1);
    EXPECT_TRUE(events->IsPointerOverGameObject());
    in.InjectMouseButton(0, false, at);
    rt.RunFrames(1);
    EXPECT_EQ(clicks, 2);

    // A focused field takes the typed text; the input module's Backspace erases a character.
    auto* box = Img("field", nullptr, {0, 400}, {600, 100});
    auto* field = box->gameObject()->AddComponent<InputField>();
    Vector2 fieldAt = Screen({0, 400});
    in.InjectMouseButton(0, true, fieldAt);
    rt.RunFrames(1);
    in.InjectMouseButton(0, false, fieldAt);
    rt.RunFrames(1);
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(in.textInputActive());
    in.InjectText("好ab");
    // The order within the queue must be kept: erasing comes after "b" and before "c", which gives
    // "好ac". Joining all the text first would erase the "c" and leave "好ab".
    in.InjectKey(KeyCode::Backspace, true);
    in.InjectKey(KeyCode::Backspace, false);
    in.InjectText("c");
    rt.RunFrames(2);  // the key's release waits a frame, and the text after it
    EXPECT_EQ(field->text(), "好ac");
    // Return works as submit in this field: it ends the edit, and with the focus gone the input
    // system stops taking text.
    in.InjectKey(KeyCode::Return, true);
    rt.RunFrames(1);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(in.textInputActive());
}

}  // namespace
