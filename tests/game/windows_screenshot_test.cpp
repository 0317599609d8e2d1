#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "ETManualManager.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "TipsManager.h"
#include "UI/PlayResult_UIWindow.h"
#include "UI/TipWindow.h"
#include "UI/UIWindowBuilder.h"
#include "WindowFixture.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Each channel may differ by up to tol, and alpha is ignored. With the default of 6, 100 matches
// 106 but not 107.
bool Near(Color32 a, Color32 b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
Color32 Of(Color c) { return Color32::FromColor(c); }

// Screen pixels of a UI rectangle, a pixel inside its edges.
RectInt ScreenRect(const Component* c) {
    // World corners serve directly as pixel positions, so c must sit on a RectTransform whose
    // canvas has one unit to a pixel. Corner 0 is the lowest and corner 2 the opposite one. A side
    // from 10.5 to 50.5 gives x = 11 and width 39, that is columns 11 to 49.
    auto k = dynamic_cast<const RectTransform*>(c->transform())->GetWorldCorners();
    return {static_cast<int>(std::ceil(k[0].x)), static_cast<int>(std::ceil(k[0].y)),
            static_cast<int>(k[2].x - k[0].x) - 1, static_cast<int>(k[2].y - k[0].y) - 1};
}

class WindowShot : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        result = UIWindowBuilder::BuildPlayResultWindow(canvas->transform());
        tips = UIWindowBuilder::BuildTipsManager(canvas->transform(), 3);
        rt.RunFrames(1);
    }
    // A real PNG from the software renderer, read back from disk.
    Texture Shot() {
        Texture t = rt.Get<RenderModule>().Capture(540, 960);
        std::string path = env.dir.file("windows.png");
        EXPECT_TRUE(t.SavePNG(path));
        auto back = Texture::LoadPNG(path);
        EXPECT_TRUE(back.has_value());
        return back ? *back : t;
    }
    static int Ink(const Texture& shot, RectInt r, Color32 colour, int tol = 40) {
        int n = 0;
        for (int y = r.y; y < r.yMax(); ++y)
            for (int x = r.x; x < r.xMax(); ++x) n += Near(shot.GetPixel(x, y), colour, tol);
        return n;
    }
    const Component* Child(const Component* c, const char* path) const { return c->transform()->Find(path); }

    PlayResult_UIWindow* result = nullptr;
    TipsManager* tips = nullptr;
};

TEST_F(WindowShot, HiddenWindowsDrawNothing) {
    Texture shot = Shot();
    ASSERT_EQ(shot.width(), 540);
    ASSERT_EQ(shot.height(), 960);
    Color32 corner = shot.GetPixel(5, 5);
    // Compared exactly, without a tolerance: a hidden window must leave no trace at the centre or
    // below it.
    EXPECT_EQ(shot.GetPixel(270, 480), corner);
    EXPECT_EQ(shot.GetPixel(270, 200), corner);
}

TEST_F(WindowShot, ATipIsAPanelWithItsMessageAndButtonDrawn) {
    // A light screen behind, so the dim and the shadow show.
    RectTransform* behind = UIWindowBuilder::Stretch("Behind", canvas->transform());
    behind->gameObject()->AddComponent<Image>()->color = Color::FromHex(0x8090A0);
    behind->SetAsFirstSibling();
    tips->ShowTip("Not enough money.");
    rt.RunFrames(1);
    TipWindow* tip = tips->uiTips[0].get();
    Texture shot = Shot();

    RectInt panel = ScreenRect(Child(tip, "Panel"));
    int midY = panel.y + panel.height / 2;
    // The tip's own colours, unlike the window panels under it, and narrower than they are (720 of
    // the reference 1080: 360 px here).
    const Color32 tipPanel = Of(UIWindowBuilder::Look::kTipPanel);
    EXPECT_FALSE(Near(tipPanel, Of(UIWindowBuilder::Look::kPanel), 12));
    EXPECT_NEAR(panel.width, 359, 2);
    EXPECT_TRUE(Near(shot.GetPixel(panel.x + 20, midY), tipPanel));
    // Rounded corners: the panel's very corner shows what lies behind, a little inside it the panel.
    EXPECT_FALSE(Near(shot.GetPixel(panel.x + 1, panel.y + 1), tipPanel));
    EXPECT_TRUE(Near(shot.GetPixel(panel.x + 14, panel.y + 14), tipPanel));
    EXPECT_TRUE(Near(shot.GetPixel(panel.x + panel.width / 2, panel.yMax() - 6),
                     Of(UIWindowBuilder::Look::kTipTitleBar)));
    // A shadow below and to the right of the panel: darker than the dimmed screen beside it.
    Color32 shadow = shot.GetPixel(panel.xMax() + 4, midY), open = shot.GetPixel(panel.xMax() + 30, midY);
    EXPECT_LT(shadow.r + shadow.g + shadow.b + 20, open.r + open.g + open.b);

    RectInt message = ScreenRect(tip->message_Text.get());
    EXPECT_GT(Ink(shot, message, Of(UIWindowBuilder::Look::kText)), 150);
    RectInt read = ScreenRect(tip->Read_Button.get());
    EXPECT_TRUE(
        Near(shot.GetPixel(read.x + 12, read.y + read.height / 2), Of(UIWindowBuilder::Look::kButton)));
    EXPECT_GT(Ink(shot, read, Of(UIWindowBuilder::Look::kText)), 30);
    // The screen beside the dialog is dimmed, not covered.
    Color32 beside = shot.GetPixel(5, 5);
    EXPECT_FALSE(Near(beside, tipPanel));

    tip->CloseTipsWindow();
    Texture after = Shot();
    EXPECT_EQ(Ink(after, message, Of(UIWindowBuilder::Look::kText)), 0);
}

TEST_F(WindowShot, TheAdvertQuestionMarksItsYesButton) {
    tips->ShowTip(
        "Watch a video?", [](bool) {}, true);
    rt.RunFrames(1);
    TipWindow* tip = tips->uiTips[0].get();
    Texture shot = Shot();
    RectInt yes = ScreenRect(tip->Yes_Button.get());
    RectInt no = ScreenRect(tip->No_Button.get());
    EXPECT_TRUE(
        Near(shot.GetPixel(yes.x + 12, yes.y + yes.height / 2), Of(UIWindowBuilder::Look::kAdvertButton)));
    EXPECT_TRUE(Near(shot.GetPixel(no.x + 12, no.y + no.height / 2), Of(UIWindowBuilder::Look::kButton)));
    // The play mark stands at the yes button's centre.
    EXPECT_TRUE(Near(shot.GetPixel(yes.x + yes.width / 2, yes.y + yes.height / 2),
                     Of(UIWindowBuilder::Look::kText), 30));
}

TEST_F(WindowShot, TheResultWindowShowsTheTotalTheNewRecordAndTheUnlockedRune) {
    // A play that unlocks the silver rune (green, rare) and reaches the next level.
    Common::PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, "0,2");
    ETManualManager* manual = ETManualManager::Instance();
    manual->UnlockLimit = {60};
    manual->UnlockReward = {1};
    EffectTriggerManager::Instance()->EffectTriggerList = EffectTriggerListSO::LoadFile(
        std::string(ZORBEL_CONTENT_DIR) + "/" + EffectTriggerListSO::kContentKey);
    result->OpenPlayResult_UIWindow(480, 100);
    rt.RunFrames(1);
    Texture shot = Shot();
    RectInt panel = ScreenRect(Child(result, "Panel"));
    EXPECT_TRUE(
        Near(shot.GetPixel(panel.x + 20, panel.y + panel.height / 2), Of(UIWindowBuilder::Look::kPanel)));
    const Color32 gold = Of(UIWindowBuilder::Look::kGold);
    EXPECT_GT(Ink(shot, ScreenRect(result->resultAmount_Text.get()), gold), 300);
    EXPECT_GT(Ink(shot, ScreenRect(result->newRecordGO->transform()), gold), 150);
    RectInt next = ScreenRect(result->NextLevel_Button.get());
    EXPECT_TRUE(
        Near(shot.GetPixel(next.x + 12, next.y + next.height / 2), Of(UIWindowBuilder::Look::kButton)));
    EXPECT_GT(Ink(shot, next, Of(UIWindowBuilder::Look::kText)), 30);
    EXPECT_GT(Ink(shot, ScreenRect(result->unlockET.get()), Of(Color::FromHex(0x3DD031)), 30), 300);
    // Outside the panel the dim darkens the screen but leaves it visible.
    EXPECT_FALSE(Near(shot.GetPixel(5, 5), Of(UIWindowBuilder::Look::kPanel)));
}

}  // namespace
