// The real main scene as a player sees it, drawn by the real software renderer: a dragged rune
// follows the pointer down over the bars to the dustbin, which is drawn as a bin; and the shots of
// the board, a play, a drag and every window, in both languages, at the reference size and at two
// other window shapes (the picture between black bars, as the window shows it), kept in the build
// folder ("look_*.png") to look at; and every button's caption fits it with a margin either side.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ChestManager.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerDustbin.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "GameGlobalManager.h"
#include "LevelManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Device/OSDef.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "TipsManager.h"
#include "UI/Book_UIWindow.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "UI/Chest_UIWindow.h"
#include "UI/EffectTriggerInfo_UIWindow.h"
#include "UI/PlayResult_UIWindow.h"
#include "UI/Ranking_UIWindow.h"
#include "UI/Set_UIWindow.h"
#include "UI/Shop_UIWindow.h"
#include "UI/TipWindow.h"
#include "UI/UIWindow.h"
#include "UI/Upgrade_UIWindow.h"
#include "engine/Engine.h"
#include "engine/app/Settings.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"
#include "engine/store/Prefs.h"
#include "engine/thread/MainThread.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "platform/FakeAdvertSdk.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"
#include "support/LogCapture.h"
#include "support/FreshGame.h"
#include "support/RenderHelpers.h"
#include "support/ScratchFolder.h"

namespace {

class SceneLook : public ::testing::Test {
  protected:
    SceneLook() {
        test::OpenFreshGame(dir);
        savedOS = Common::OSDef::RunOS;
        Common::OSDef::RunOS = Common::OSDef::Android;  // the finger path, as on the phone
    }
    ~SceneLook() override {
        Common::OSDef::RunOS = savedOS;
        engine::Settings::Set("locale", "en");
        test::CloseFreshGame();
    }
    // A returning player with a rune in every slot of the first level and chests to open.
    void Build(const char* locale = "en") {
        engine::Settings::Set("locale", locale);
        engine::Random::InitState(3);
        Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
        Common::PlayerPrefsExtend::SaveInt(ChestManager::saveKey_ChestNumber, 4);
        Common::PlayerPrefsExtend::SaveInt(DropCoinManager::saveKey_DropCoinAmount, 10);
        const int ids[] = {0, 15, 16, 19, 21, 23, 27, 33};
        for (int i = 0; i < 8; ++i) Common::PlayerPrefsExtend::SaveInt("0-" + std::to_string(i), ids[i]);
        engine::UISystem::Instance().SetScreenSize({540, 960});
        MainScene::Build();
        rt.RunFrames(3);
    }
    engine::Vector2 Screen(engine::Vector3 world) const {
        engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    engine::Vector3 World(engine::Vector2 screen) const {
        engine::Vector3 w = engine::Camera::main()->ScreenToWorldPoint({screen.x, screen.y, 0});
        return {w.x, w.y, 0};
    }
    void Finger(engine::TouchPhase phase, engine::Vector2 at) {
        rt.Get<engine::InputSystem>().InjectTouch(0, phase, at);
        rt.RunFrames(1);
    }
    // The window's picture at `size`: the game's frame at the largest 9:16 size that fits, between
    // black bars, as the window backend shows it.
    engine::Texture Window(engine::Vector2Int size) {
        engine::RectInt p = engine::FitAspect(size, {540, 960});
        engine::UISystem::Instance().SetScreenSize({static_cast<float>(p.width), static_cast<float>(p.height)});
        engine::Texture picture = rt.Get<engine::RenderModule>().Capture(p.width, p.height);
        engine::UISystem::Instance().SetScreenSize({540, 960});
        engine::Texture out(size.x, size.y, engine::Color32{0, 0, 0, 255});
        out.Blit(picture, p.x, size.y - p.yMax());
        return out;
    }
    // Shots of the current frame at the three window sizes, kept in the build folder.
    void Keep(const std::string& what, const std::string& locale) {
        for (engine::Vector2Int size : {engine::Vector2Int{540, 960}, {800, 960}, {1000, 900}}) {
            engine::Texture t = Window(size);
            EXPECT_TRUE(t.SavePNG("look_" + what + "_" + locale + "_" + std::to_string(size.x) + "x" +
                                  std::to_string(size.y) + ".png"));
        }
    }

    test::ScratchFolder dir;
    test::LogCapture log;
    engine::Runtime rt;
    std::string_view savedOS;
};

TEST_F(SceneLook, ADraggedRuneFollowsThePointerOverTheBarsToTheBinWhichReadsAsABin) {
    Build();
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    ASSERT_FALSE(board->effectTriggers.empty());
    EffectTrigger* rune = board->effectTriggers.front().get();
    const engine::Vector3 home = rune->transform()->position();
    EffectTriggerDustbin* bin = board->dustbin.get();
    ASSERT_NE(bin, nullptr);
    const engine::Vector2 from = Screen(home), to = Screen(bin->transform()->position());
    ASSERT_LT(to.y, 140) << "the dustbin stands where the bottom bar is between plays";

    Finger(engine::TouchPhase::Began, from);
    // Down the board, over the bottom bar's place, onto the bin: the rune is under the finger all along.
    for (int step = 1; step <= 10; ++step) {
        const float k = static_cast<float>(step) / 10;
        const engine::Vector2 at{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
        Finger(engine::TouchPhase::Moved, at);
        const engine::Vector3 want = World(at), got = rune->transform()->position();
        EXPECT_NEAR(got.x, want.x, 0.02f) << "at screen y " << at.y;
        EXPECT_NEAR(got.y, want.y, 0.02f) << "at screen y " << at.y;
        if (step == 5) {
            // Half way, the rune still over the board: the bin is drawn, a red disc with a white bin
            // on it (today's grey square had neither).
            engine::Texture shot = rt.Get<engine::RenderModule>().Capture(540, 960);
            const int x = static_cast<int>(to.x), y = 959 - static_cast<int>(to.y);
            EXPECT_GT(test::CountNear(shot, {0xB8, 0x43, 0x3F, 255}, x - 30, y - 30, x + 30, y + 30, 20), 800);
            EXPECT_GT(test::CountNear(shot, {0xFF, 0xFF, 0xFF, 255}, x - 30, y - 30, x + 30, y + 30, 20), 150);
        }
    }
    EXPECT_TRUE(rt.Get<engine::RenderModule>().Capture(540, 960).SavePNG("look_drag_over_bin.png"));

    Finger(engine::TouchPhase::Ended, to);
    rt.RunFrames(1);
    // Dropped on the bin: back home until the question is answered.
    EXPECT_NEAR(rune->transform()->position().x, home.x, 1e-3);
    ASSERT_NE(TipsManager::Instance.get(), nullptr);
}

class SceneLookShots : public SceneLook, public ::testing::WithParamInterface<const char*> {};

TEST_P(SceneLookShots, TheBoardAPlayADragAndEveryWindowAreKept) {
    const std::string locale = GetParam();
    Build(locale.c_str());
    Keep("idle_level1", locale);

    // Every window, one at a time, with the bars' picture checked at the wider shape.
    auto window = [&](const std::string& name, const std::function<void()>& open, UIWindow* shown) {
        SCOPED_TRACE(name);
        open();
        rt.RunFrames(20);  // lists fill in and particles rise
        ASSERT_TRUE(shown->IsRunning());
        Keep(name, locale);
        engine::Texture wide = Window({800, 960});
        EXPECT_EQ(test::At(wide, 60, 480), (engine::Color32{0, 0, 0, 255})) << "a bar at the left";
        EXPECT_NE(test::At(wide, 400, 480), (engine::Color32{0, 0, 0, 255})) << "the picture in the middle";
        shown->SetVisible(false);
        rt.RunFrames(1);
    };
    auto* shop = engine::FindObjectOfType<Shop_UIWindow>();
    window("shop", [&] { shop->OpenShop_UIWindow(); }, shop);
    auto* upgrade = engine::FindObjectOfType<Upgrade_UIWindow>();
    window("upgrade", [&] { upgrade->OpenUpgrade_UIWindow(); }, upgrade);
    auto* book = engine::FindObjectOfType<Book_UIWindow>();
    window("book", [&] { book->OpenBook_UIWindow(); }, book);
    auto* rank = engine::FindObjectOfType<Ranking_UIWindow>();
    window("rank", [&] { rank->OpenRanking_UIWindow(); }, rank);
    auto* chest = engine::FindObjectOfType<Chest_UIWindow>();
    window("chest", [&] { chest->OpenChest_UIWindow(); }, chest);
    // A rare rune in the reward window, its sparkle over the panel.
    auto* reward = engine::FindObjectOfType<BuyETReturn_UIWindow>();
    EffectTrigger* rare = EffectTriggerManager::Instance()->effectTriggers.back().get();
    window("chest_reward", [&] { reward->Open(rare); }, reward);
    reward->rewardET = nullptr;
    auto* info = engine::FindObjectOfType<EffectTriggerInfo_UIWindow>();
    window("info", [&] { info->OpenEffectInfo_UIWindow(rare); }, info);
    auto* result = engine::FindObjectOfType<PlayResult_UIWindow>();
    window("result", [&] { result->OpenPlayResult_UIWindow(480, 100); }, result);
    auto* settings = engine::FindObjectOfType<Set_UIWindow>();
    window("settings", [&] { settings->OpenSet_UIWindow(); }, settings);
    // A tip over the settings window.
    settings->OpenSet_UIWindow();
    TipsManager::Instance->ShowTip(Common::LanguageManager::GetStringByKey("GiftCodeFail"));
    rt.RunFrames(2);
    Keep("tip_over_settings", locale);
    settings->SetVisible(false);
    for (auto& tip : TipsManager::Instance->uiTips) tip->CloseTipsWindow();

    // A drag held over the dustbin.
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    const engine::Vector2 from = Screen(board->effectTriggers.front()->transform()->position()),
                          to = Screen(board->dustbin->transform()->position());
    Finger(engine::TouchPhase::Began, from);
    Finger(engine::TouchPhase::Moved, {from.x, from.y - 40});
    Finger(engine::TouchPhase::Moved, to);
    Keep("drag_over_bin", locale);
    Finger(engine::TouchPhase::Ended, {from.x, from.y - 40});
    rt.RunFrames(2);

    // A play under way: three coins dropped, a second and a half in.
    for (int i = 0; i < 3; ++i) {
        DropCoinManager::Instance()->OnDrop();
        rt.RunFrames(12);
    }
    rt.RunFrames(54);
    Keep("play", locale);
    for (int f = 0; f < 3600 && DropCoinManager::Instance()->isDropStart(); ++f) rt.RunFrames(1);
    result->SetVisible(false);

    // The second level's board.
    LevelManager::Instance()->SwitchLevel(1, false);
    rt.RunFrames(3);
    Keep("idle_level2", locale);
}

// The room a caption keeps from its button's left and right edges, in reference canvas units.
constexpr float kMargin = 12;
float Left(const engine::Component* c) {
    return dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners()[0].x;
}
float Right(const engine::Component* c) {
    return dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners()[2].x;
}

// Every button of the scene: its caption fits on one line with room to spare at either side, in the
// type sizes of the look (small type in the bottom bar).
TEST_P(SceneLookShots, EveryCaptionFitsItsButtonWithAMarginEitherSide) {
    Build(GetParam());  // with chests, so the chest button shows
    // The reward window's upgrade button shows only for some runes: shown here to be measured too.
    if (auto* reward = engine::FindObjectOfType<BuyETReturn_UIWindow>())
        reward->Upgrade_Button->gameObject()->SetActive(true);
    rt.RunFrames(1);

    int captions = 0;
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
        for (engine::Text* t : b->gameObject()->GetComponentsInChildren<engine::Text>(false)) {
            if (t->text.empty()) continue;
            auto* rect = dynamic_cast<engine::RectTransform*>(t->transform());
            const float local = rect->rect().width;
            ASSERT_GT(local, 0) << t->text;
            // Screen pixels per canvas unit, from the caption's own rectangle.
            const float scale = (Right(t) - Left(t)) / local;
            const float half = t->preferredWidth() * scale / 2;
            const float centre = (Left(t) + Right(t)) / 2;
            EXPECT_GE(centre - half - Left(b), kMargin * scale - 0.5f)
                << "\"" << t->text << "\" touches the left edge of " << b->gameObject()->name;
            EXPECT_GE(Right(b) - (centre + half), kMargin * scale - 0.5f)
                << "\"" << t->text << "\" touches the right edge of " << b->gameObject()->name;
            ++captions;
        }
    }
    EXPECT_GT(captions, 20);

    // The bottom bar's captions are in the small type of the look: 30 at the reference size.
    for (const char* name : {"Shop_Button", "Upgrade_Button", "Manual_Button", "Rank_Button", "Settings_Button",
                             "Chest_Button"}) {
        engine::GameObject* go = engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        engine::Transform* caption = go->transform()->Find("Caption");
        ASSERT_NE(caption, nullptr) << name;
        EXPECT_EQ(caption->gameObject()->GetComponent<engine::Text>()->fontSize, 30) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SceneLookShots, ::testing::Values("en", "zh-Hans"));

}  // namespace
