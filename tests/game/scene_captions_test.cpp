// Every button of the real main scene, in both languages: its caption fits on one line with room to
// spare at either side, in the type sizes of the look (small type in the bottom bar).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ChestManager.h"
#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "engine/Engine.h"
#include "engine/app/Settings.h"
#include "engine/store/Prefs.h"
#include "engine/thread/MainThread.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "platform/FakeAdvertSdk.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

namespace {

// The room a caption keeps from its button's left and right edges, in reference canvas units.
constexpr float kMargin = 12;

class SceneCaptions : public ::testing::TestWithParam<const char*> {
  protected:
    SceneCaptions() {
        engine::Debug::SetConsoleEcho(false);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        Common::CLogger::Reset();
        platform::PlatformServices::platform = std::make_shared<platform::FakePlatformSdk>();
        platform::PlatformServices::adverts = std::make_shared<platform::FakeAdvertSdk>();
    }
    ~SceneCaptions() override {
        platform::PlatformServices::Reset();
        engine::MainThread::Clear();
        Common::CLogger::Reset();
        engine::Settings::Set("locale", "en");
        engine::Prefs::Close();
    }
    static float Left(const engine::Component* c) {
        return dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners()[0].x;
    }
    static float Right(const engine::Component* c) {
        return dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners()[2].x;
    }

    test::ScratchFolder dir;
    test::LogCapture log;
    engine::Runtime rt;
};

TEST_P(SceneCaptions, EveryCaptionFitsItsButtonWithAMarginEitherSide) {
    engine::Settings::Set("locale", GetParam());
    // A returning player with chests, so the chest button shows.
    Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
    Common::PlayerPrefsExtend::SaveInt(ChestManager::saveKey_ChestNumber, 3);
    engine::UISystem::Instance().SetScreenSize({540, 960});
    MainScene::Build();
    rt.RunFrames(2);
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

INSTANTIATE_TEST_SUITE_P(BothLanguages, SceneCaptions, ::testing::Values("en", "zh-Hans"));

}  // namespace
