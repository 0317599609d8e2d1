/*
 * Drives the demo panel on a 540 x 960 screen with queued pointer events, then checks group alpha,
 * the top raycast hit and the recorded draw list. SetUp builds the demo and runs one frame, so a
 * finished draw list exists before a test reads it.
 */
#include <gtest/gtest.h>

#include "UiDemo.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

class UiDemoPanel : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        UISystem::Instance().SetScreenSize({540, 960});
        d = demo::BuildUiDemo();
        rt.RunFrames(1);
    }
    // Corners 0 and 2 are diagonal opposites, so their mean is the centre whatever the pivot.
    static Vector2 Centre(const RectTransform* r) {
        auto c = r->GetWorldCorners();
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // The press and the release go into separate frames, so the press has been handled before the
    // release is queued.
    void Tap(Vector2 p) {
        UISystem::Instance().QueuePointer({0, p, PointerPhase::Began});
        rt.RunFrames(1);
        UISystem::Instance().QueuePointer({0, p, PointerPhase::Ended});
        rt.RunFrames(1);
    }
    std::string TopHit(Vector2 p) {
        std::vector<RaycastResult> hits;
        EventSystem::current()->RaycastAll(p, hits);
        return hits.empty() ? "none" : hits.front().gameObject->name;
    }
    Runtime rt;
    demo::UiDemo d;
};

TEST_F(UiDemoPanel, TheOpenButtonBringsTheSecondPanelOverTheFirst) {
    Vector2 popupCentre = Centre(d.popup);
    EXPECT_NE(TopHit(popupCentre), "Popup");  // hidden: the pointer reaches the window below
    Tap(Centre(dynamic_cast<RectTransform*>(d.openButton->transform())));
    EXPECT_FLOAT_EQ(d.popupGroup->alpha, 1);
    EXPECT_EQ(TopHit(popupCentre), "Popup");
    Tap(Centre(dynamic_cast<RectTransform*>(d.closeButton->transform())));
    EXPECT_FLOAT_EQ(d.popupGroup->alpha, 0);
}

TEST_F(UiDemoPanel, OnlyTheRowsInsideTheListAreDrawn) {
    int rows = 0;
    // All 50 rows stay children of the content; the draw list of SetUp's frame must hold just
    // those in view.
    for (const UIDrawCommand& cmd : UISystem::Instance().lastDrawList())
        if (cmd.source && cmd.source->gameObject()->name.rfind("Row", 0) == 0) ++rows;
    EXPECT_GT(rows, 3);
    EXPECT_LT(rows, 15);
    EXPECT_EQ(d.list->content->childCount(), 50);
}

}  // namespace
