// The tutorial on the real main scene: its masks over the real controls, the Next button pressed as a
// player presses it, its reward, and what a restart in the middle shows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChestManager.h"
#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "PlayerDataManager.h"
#include "Scene/MainScene.h"
#include "UI/GuideUI/GuideUI_1.h"
#include "engine/Engine.h"
#include "engine/localization/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UISystem.h"
#include "WindowFixture.h"
#include "support/LogCapture.h"

using Common::PlayerPrefsExtend;

namespace {

class TutorialTest : public ::testing::Test {
  protected:
    ~TutorialTest() override { rt.reset(); }
    // A start of the game: a new runtime over the same store, the main scene on a 540 x 960 screen.
    void Start() {
        rt.reset();
        engine::Prefs::Close();
        rt.emplace();
        rt->Get<engine::RenderModule>().SetRenderer(std::make_unique<engine::SoftwareRenderer>(540, 960));
        rt->Get<engine::RenderModule>().SetDrawFrames(false);  // the screen size is all these checks need
        engine::UISystem::Instance().SetScreenSize({540, 960});
        MainScene::Build();
        rt->RunFrames(2);
    }
    static GuideUI_1* Guide() { return engine::FindObjectOfType<GuideUI_1>(); }

    static engine::Vector2 Centre(const engine::Component* c) {
        auto k = dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners();
        return {(k[0].x + k[2].x) / 2, (k[0].y + k[2].y) / 2};
    }
    static engine::Vector2 OnScreen(const engine::Transform* t) {
        engine::Vector3 p = engine::Camera::main()->WorldToScreenPoint(t->position());
        return {p.x, p.y};
    }
    void Tap(engine::Vector2 at) {
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Began});
        rt->RunFrames(1);
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Ended});
        rt->RunFrames(1);
    }
    void PressNext() {
        GuideUI_1* guide = Guide();
        ASSERT_NE(guide, nullptr);
        auto* next = guide->Tips->GetComponentInChildren<engine::Button>();
        ASSERT_NE(next, nullptr);
        Tap(Centre(next));
    }
    // The name of the topmost interface object under a screen point, "none" over the bare board.
    static std::string TopHit(engine::Vector2 screen) {
        std::vector<engine::RaycastResult> hits;
        engine::EventSystem::current()->RaycastAll(screen, hits);
        return hits.empty() ? std::string("none") : hits.front().gameObject->name;
    }
    static EffectTriggerSlot* Slot(const std::string& key) {
        for (auto& s : EffectTriggerManager::Instance()->slots)
            if (s && s->saveKey == key) return s.get();
        return nullptr;
    }
    static int TriggersWithId(std::int32_t id) {
        int n = 0;
        for (auto& t : EffectTriggerManager::Instance()->effectTriggers) n += t && t->ID == id;
        return n;
    }
    static std::string Text(const char* key) { return Common::LanguageManager::GetStringByKey(key); }

    window_test::Environment env;
    test::LogCapture log;
    std::optional<engine::Runtime> rt;
};

TEST_F(TutorialTest, AFreshStartWalksThroughEveryStepOverTheRealControlsAndPaysOnce) {
    Start();
    GuideUI_1* guide = Guide();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->currentStep(), 1);
    EXPECT_EQ(PlayerPrefsExtend::GetInt("0-4", -999), 0) << "the starter trigger is placed and saved";
    ASSERT_NE(Slot("0-4"), nullptr);
    EXPECT_EQ(TriggersWithId(0), 1);

    struct Step {
        const char* key;
        const char* mask;
        std::function<engine::Vector2()> control;  // where the step's control sits on the screen
        const char* underHole;                     // what a press there reaches through the hole
    };
    auto dropButton = [] { return engine::GameObject::Find("Drop_Button"); };
    const Step steps[] = {
        {"GuideTips_1_1", "Guide1", [] { return OnScreen(Slot("0-4")->transform()); }, "none"},
        {"GuideTips_1_2", "Guide2", [&] { return Centre(dropButton()->transform()); }, "Drop_Button"},
        {"GuideTips_1_3", "Guide3",
         [] { return OnScreen(engine::GameObject::Find("GuideSlotArea")->transform()); }, "none"},
        {"GuideTips_1_4", "Guide4",
         [] {
             return engine::Vector2{30, 70};
         },
         "BottomBar"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(s.mask);
        if (i > 0) PressNext();
        guide = Guide();
        ASSERT_NE(guide, nullptr);
        EXPECT_EQ(guide->currentStep(), static_cast<int>(i) + 1);
        EXPECT_EQ(guide->tipsText()->text, Text(s.key));
        for (engine::GameObject* other :
             {guide->Guide1.get(), guide->Guide2.get(), guide->Guide3.get(), guide->Guide4.get()})
            EXPECT_EQ(other->activeSelf(), other->name == s.mask) << other->name;
        rt->AdvanceSeconds(1);  // the hole has come down onto the control
        const engine::Vector2 at = s.control();
        EXPECT_EQ(TopHit(at), s.underHole) << "the control is not reachable through the hole";
        // Well away from it (the top bar's money), the mask takes the press.
        EXPECT_EQ(TopHit({60, 930}), s.mask);
    }
    EXPECT_FLOAT_EQ(guide->Tips->transform()->localPosition().y, GuideUI_1::kStep4TipsY);

    // Three coins short of a full stock: the reward fills it and no more.
    DropCoinManager* coins = DropCoinManager::Instance();
    const std::int32_t capacity = PlayerDataManager::Instance()->GetDropCoinCapacity();
    coins->AddDropCoin(capacity - 3 - coins->currentDropCoinAmount());
    ASSERT_EQ(coins->currentDropCoinAmount(), capacity - 3);
    const std::int32_t money = GoldCoinManager::Instance->GetValue();
    const std::int32_t chests = ChestManager::Instance()->currentChestNumber();
    PressNext();
    rt->RunFrames(1);
    EXPECT_EQ(Guide(), nullptr) << "the overlay is gone";
    EXPECT_EQ(PlayerPrefsExtend::GetInt(GameGlobalManager::saveKey_Guide_1, 0), 1);
    EXPECT_EQ(GoldCoinManager::Instance->GetValue(), money + 1000);
    EXPECT_EQ(coins->currentDropCoinAmount(), capacity);
    EXPECT_EQ(ChestManager::Instance()->currentChestNumber(), chests + 10);
    // With the overlay gone the drop button takes presses again.
    EXPECT_EQ(TopHit(Centre(dropButton()->transform())), "Drop_Button");

    Start();
    EXPECT_EQ(Guide(), nullptr) << "a completed tutorial never shows again";
    EXPECT_EQ(GoldCoinManager::Instance->GetValue(), money + 1000) << "and pays nothing more";
    EXPECT_EQ(ChestManager::Instance()->currentChestNumber(), chests + 10);
}

TEST_F(TutorialTest, ARestartInTheMiddleStartsAgainFromTheFirstStep) {
    Start();
    PressNext();
    PressNext();
    ASSERT_EQ(Guide()->currentStep(), 3);

    Start();
    ASSERT_NE(Guide(), nullptr);
    EXPECT_EQ(Guide()->currentStep(), 1);
    EXPECT_EQ(Guide()->tipsText()->text, Text("GuideTips_1_1"));
    EXPECT_EQ(TriggersWithId(0), 1) << "the slot still holds the starter: no second one";
    EXPECT_EQ(PlayerPrefsExtend::GetInt(GameGlobalManager::saveKey_Guide_1, 0), 0);

    // Kept as designed: a player who emptied the slot before completing gets another starter there.
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    for (auto& t : board->effectTriggers)
        if (t && t->slot.get() == Slot("0-4")) {
            board->DestroyEffectTrigger(t.get(), true);
            break;
        }
    rt->RunFrames(1);
    ASSERT_EQ(PlayerPrefsExtend::GetInt("0-4", -999), -999);
    Start();
    EXPECT_EQ(PlayerPrefsExtend::GetInt("0-4", -999), 0);
    EXPECT_EQ(TriggersWithId(0), 1);
}

}  // namespace
