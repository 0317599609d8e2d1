// The manual, leaderboard and settings windows drawn by the real renderer at 540 x 960 in both
// languages: every label fits its place, and the shots are kept in the build folder to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "ETManualManager.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "Taptap/TaptapInit.h"
#include "UI/Book_UIWindow.h"
#include "UI/MenuWindowBuilder.h"
#include "UI/Ranking_UIWindow.h"
#include "UI/Set_UIWindow.h"
#include "WindowFixture.h"
#include "engine/app/Settings.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"

namespace {

// The window is "book" or "ranking"; any other name takes the last branch of the test and builds
// the settings window.
struct Case {
    const char* locale;
    const char* window;
};

class MenuWindowShot : public window_test::WindowTest, public ::testing::WithParamInterface<Case> {
  protected:
    // The ranking case puts a fake SDK into the static platform services, so they are reset after
    // every case and the next one does not inherit it.
    void TearDown() override { platform::PlatformServices::Reset(); }
};

// Every label of the window, shown, fits on one line in its rectangle or wraps inside it.
void ExpectLabelsFit(engine::GameObject* root) {
    for (engine::Text* t : root->GetComponentsInChildren<engine::Text>(false)) {
        if (t->text.empty()) continue;
        // The transform has to be a RectTransform, because the label's room is read from its
        // rectangle.
        auto* rect = dynamic_cast<engine::RectTransform*>(t->transform());
        const float width = rect->rect().width;
        // The line count is the text's one-line width over the rectangle's width, rounded up: 250
        // wide in a rectangle of 100 counts as 3 lines. The lower bound of 1 avoids dividing by a
        // zero width.
        const float lines = std::ceil(t->preferredWidth() / std::max(width, 1.f));
        // A line is taken as 1.2 times the font size, so 3 lines at size 20 need a height of 72;
        // the extra 1 absorbs rounding.
        EXPECT_LE(lines * static_cast<float>(t->fontSize) * 1.2f, rect->rect().height + 1)
            << "\"" << t->text << "\" overflows " << t->gameObject()->name;
    }
}

TEST_P(MenuWindowShot, LabelsFitAndTheShotIsKept) {
    const Case c = GetParam();
    // The locale is set before any window is built, so the labels are made in the language under
    // test.
    engine::Settings::Set("locale", c.locale);
    EffectTriggerManager::Instance()->EffectTriggerList = EffectTriggerListSO::LoadFile(
        std::string(ZORBEL_CONTENT_DIR) + "/" + EffectTriggerListSO::kContentKey);
    ETManualManager::Instance();
    UIWindow* shown = nullptr;
    const std::string which = c.window;
    if (which == "book") {
        Book_UIWindow* w = MenuWindowBuilder::BuildBookWindow(canvas->transform());
        // One frame runs between building a window and opening it, here and in the other two
        // branches.
        rt.RunFrames(1);
        w->OpenBook_UIWindow();
        shown = w;
    } else if (which == "ranking") {
        auto sdk = std::make_shared<platform::FakePlatformSdk>();
        sdk->user.objectId = "me";
        // Twelve entries with falling scores, 5000, 4679, 4358 and so on down to 1469. The fourth,
        // with 4037, belongs to "me", and the names alternate between Latin and Chinese so that
        // both scripts are drawn in either locale.
        for (int i = 0; i < 12; ++i) {
            platform::LeaderboardEntry e;
            e.member.objectId = i == 3 ? "me" : "p" + std::to_string(i);
            e.member.fields["nickname"] = i % 2 ? "玩家" + std::to_string(i) : "Player " + std::to_string(i);
            e.value = 5000 - i * 321;
            sdk->boards["WeekRank"].push_back(e);
        }
        // The fake is filled first and installed before the login, so the window reads this board
        // and this user.
        platform::PlatformServices::platform = sdk;
        sdk->Login([](const platform::PlatformResult<platform::PlatformUser>&) {});
        rt.RunFrames(2);
        // The same id as the fourth entry and the logged-in user, which lets one row be the
        // player's own.
        TaptapInit::PlayerId = "me";
        Ranking_UIWindow* w = MenuWindowBuilder::BuildRankingWindow(canvas->transform());
        rt.RunFrames(1);
        w->OpenRanking_UIWindow();
        rt.RunFrames(4);
        shown = w;
        // PlayerId is static and TearDown does not touch it, so it is emptied here for the cases
        // that follow.
        TaptapInit::PlayerId.clear();
    } else {
        Set_UIWindow* w = MenuWindowBuilder::BuildSetWindow(canvas->transform());
        rt.RunFrames(1);
        w->OpenSet_UIWindow();
        shown = w;
    }
    rt.RunFrames(1);
    // A fatal check: labels and shot mean nothing if the window did not open.
    ASSERT_TRUE(shown->IsRunning());
    ExpectLabelsFit(shown->gameObject());
    engine::Texture shot = rt.Get<engine::RenderModule>().Capture(540, 960);
    // Window and locale both go into the file name, as in menu_book_en.png, so the six cases do
    // not overwrite each other.
    EXPECT_TRUE(shot.SavePNG("menu_" + which + "_" + c.locale + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuWindowShot,
                         ::testing::Values(Case{"en", "book"}, Case{"zh-Hans", "book"}, Case{"en", "ranking"},
                                           Case{"zh-Hans", "ranking"}, Case{"en", "settings"},
                                           Case{"zh-Hans", "settings"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphen of "zh-Hans" has to go and the case becomes for example
                             // book_zh. The copy into a std::string makes the comparison below
                             // compare text, not pointers.
                             std::string locale = info.param.locale;
                             return std::string(info.param.window) + "_" + (locale == "en" ? "en" : "zh");
                         });

}  // namespace
