/*
 * Tests how a window shows and hides itself through its CanvasGroup while its object stays active.
 * The fixture lays a full-screen window over a button and counts the button's clicks, so a press
 * that passes through the window can be told from one it takes.
 */
#include <gtest/gtest.h>

#include "UI/UIWindow.h"
#include "UI/UIWindowBuilder.h"
#include "WindowFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace {

class UIWindowTest : public window_test::WindowTest {
  protected:
    // A full-screen window over a button: the window's own image covers the button.
    void SetUp() override {
        // The base set-up comes first because the nodes below are attached to its canvas.
        WindowTest::SetUp();
        auto* behind = UIWindowBuilder::Node("Behind", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                             {300, 200});
        behind->gameObject()->AddComponent<engine::Image>();
        button = behind->gameObject()->AddComponent<engine::Button>();
        button->onClick.AddListener([this] { ++clicks; });
        auto* root = UIWindowBuilder::Node("Window", canvas->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        root->gameObject()->AddComponent<engine::Image>();
        window = root->gameObject()->AddComponent<UIWindow>();
        rt.RunFrames(1);
    }
    engine::Button* button = nullptr;
    UIWindow* window = nullptr;
    int clicks = 0;
};

TEST_F(UIWindowTest, TakesTheCanvasGroupItNeedsOnWakeUp) {
    // The set-up adds only an Image and the UIWindow to this object, so the group has to come from
    // the window itself.
    ASSERT_TRUE(window->canvasGroup);
    EXPECT_EQ(window->canvasGroup.get(), window->GetComponent<engine::CanvasGroup>());
}

TEST_F(UIWindowTest, ShowingAndHidingSetTheWholeGroup) {
    struct Case {
        bool show;
        float alpha;
    };
    // Showing comes round a second time to prove that hiding can be undone completely.
    for (const Case& c : {Case{true, 1.f}, Case{false, 0.f}, Case{true, 1.f}}) {
        SCOPED_TRACE(c.show);
        window->SetVisible(c.show);
        EXPECT_EQ(window->canvasGroup->alpha, c.alpha);
        EXPECT_EQ(window->canvasGroup->interactable, c.show);
        EXPECT_EQ(window->canvasGroup->blocksRaycasts, c.show);
        EXPECT_EQ(window->IsRunning(), c.show);
    }
}

TEST_F(UIWindowTest, AnyAlphaButZeroCountsAsShowing) {
    for (float alpha : {0.f, 0.001f, 0.5f, 1.f}) {
        // Alpha is written directly, without SetVisible, so IsRunning has to read the group and
        // not a flag of its own. At 0.001 the window still counts as showing.
        window->canvasGroup->alpha = alpha;
        EXPECT_EQ(window->IsRunning(), alpha != 0.f) << alpha;
    }
}

TEST_F(UIWindowTest, AHiddenWindowLetsPressesThroughAndAShownOneTakesThem) {
    window->SetVisible(false);
    Tap(button);
    EXPECT_EQ(clicks, 1);
    window->SetVisible(true);
    Tap(button);
    // The counter is never reset: it stays at the 1 from the first tap, so the second press did
    // not reach the button.
    EXPECT_EQ(clicks, 1);
    // It stays active all along: only its group changes.
    EXPECT_TRUE(window->gameObject()->activeInHierarchy());
}

}  // namespace
