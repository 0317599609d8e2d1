#pragma once
// A board for the slot, drag, award and level tests: a 540 x 960 view of 5 world units half-height,
// the real trigger catalogue, the real play loop with a still coin, the board manager with a dustbin
// and the main interface's canvas group, and levels of slots made in code. Everything saves into the
// real store in a scratch folder; touches go through the engine's input injection.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DropCoin/DropCoin.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerDustbin.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Device/OSDef.h"
#include "MyCommon/Input/GlobalTouchTrigger.h"
#include "PlayLoopScene.h"
#include "engine/input/InputSystem.h"
#include "engine/localization/Localization.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/EventSystem.h"

namespace board_test {

using Common::PlayerPrefsExtend;

class BoardTest : public ::testing::Test {
  protected:
    struct Tip {
        std::string message;
        std::function<void(bool)> answer;
    };

    void SetUp() override {
        savedOS = Common::OSDef::RunOS;
        Common::OSDef::RunOS = Common::OSDef::Android;
        Common::GlobalTouchTrigger::Stop = false;
        engine::Localization::SetFolder(std::string(ZORBEL_CONTENT_DIR) + "/strings");
        rt.Get<engine::RenderModule>().SetRenderer(std::make_unique<engine::SoftwareRenderer>(540, 960));
        auto* camGo = engine::GameObject::Create("camera");
        camGo->tag = "MainCamera";
        cam = camGo->AddComponent<engine::Camera>();
        cam->orthographicSize = 5;
        engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

        catalogue = EffectTriggerListSO::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" + EffectTriggerListSO::kContentKey);
        ASSERT_NE(catalogue, nullptr);

        // The play loop, with a coin that stays where it appears until a test moves it out of view.
        loop = engine::GameObject::Create("DropCoinManager")->AddComponent<DropCoinManager>();
        coinTemplate = engine::GameObject::CreatePrefab("Coin");
        coinTemplate->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
        coinTemplate->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
        auto* sprite = coinTemplate->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = test::SolidSprite();
        sprite->size = {0.2f, 0.2f};
        coinTemplate->AddComponent<DropCoin>()->velocityThreshold = 0;
        auto* spawn = engine::GameObject::Create("spawn");
        spawn->transform()->SetPosition(engine::Vector3{0, 4.5f, 0});
        loop->coinPrefab = coinTemplate;
        loop->spawnTrans = spawn->transform();
        auto refill = std::make_shared<platform::IntervalReward>();
        refill->key = "TestRefill";
        refill->intervalSeconds = 300;
        refill->rewardPerInterval = 1;
        refill->SetClock(clock);
        loop->dailyReward = refill;

        auto* canvasGo = engine::GameObject::Create("Canvas");
        canvasGo->ReplaceTransform<engine::RectTransform>();
        auto* canvas = canvasGo->AddComponent<engine::Canvas>();
        mainGroup = canvasGo->AddComponent<engine::CanvasGroup>();

        board = engine::GameObject::Create("EffectTriggerManager")->AddComponent<EffectTriggerManager>();
        board->EffectTriggerList = catalogue;
        board->CanvasRoot = canvas;
        auto* binGo = engine::GameObject::Create("Dustbin");
        binGo->transform()->SetPosition(engine::Vector3{2, -4, 0});
        binGo->AddComponent<engine::BoxCollider2D>()->SetSize({0.8f, 0.8f});
        dustbin = binGo->AddComponent<EffectTriggerDustbin>();
        dustbin->ShowTip = [this](const std::string& m, std::function<void(bool)> a, bool) {
            tips.push_back({m, std::move(a)});
        };
        board->dustbin = dustbin;
        EffectTrigger::openEffectInfo = [this](EffectTrigger& t) { opened.push_back(t.ID); };
    }
    void TearDown() override {
        EffectTrigger::openEffectInfo = nullptr;
        Common::OSDef::RunOS = savedOS;
        engine::Localization::Reset();
    }

    // A level object with one slot per position, keyed "<level>-<i>".
    engine::GameObject* MakeLevel(int level, const std::vector<engine::Vector2>& at, bool active = true) {
        auto* go = engine::GameObject::Create("Level" + std::to_string(level));
        go->SetActive(active);
        for (std::size_t i = 0; i < at.size(); ++i) MakeSlot(go, std::to_string(level) + "-" + std::to_string(i), at[i]);
        return go;
    }
    static EffectTriggerSlot* MakeSlot(engine::GameObject* level, const std::string& key, engine::Vector2 at) {
        auto* go = engine::GameObject::Create("Slot " + key);
        go->transform()->SetParent(level->transform(), false);
        go->transform()->SetPosition(engine::Vector3{at.x, at.y, 0});
        auto* marker = go->AddComponent<engine::SpriteRenderer>();
        marker->sprite = test::SolidSprite();
        auto* slot = go->AddComponent<EffectTriggerSlot>();
        slot->saveKey = key;
        return slot;
    }
    EffectTriggerSlot* Slot(std::size_t i) const { return board->slots.at(i).get(); }
    static bool MarkerShown(EffectTriggerSlot* s) { return s->spriteRenderer->enabled(); }
    static engine::Vector2 Pos(const EffectTrigger* t) {
        engine::Vector3 p = t->transform()->position();
        return {p.x, p.y};
    }

    // Screen pixels of a world point.
    engine::Vector2 Screen(engine::Vector2 world) const {
        engine::Vector3 s = cam->WorldToScreenPoint(engine::Vector3{world.x, world.y, 0});
        return {s.x, s.y};
    }
    void Touch(engine::TouchPhase phase, engine::Vector2 world) {
        rt.Get<engine::InputSystem>().InjectTouch(0, phase, Screen(world));
        rt.RunFrames(1);
    }
    // A press at `from`, a move to `to` in two steps, a release there.
    void Drag(engine::Vector2 from, engine::Vector2 to, const std::function<void()>& whileHeld = {}) {
        Touch(engine::TouchPhase::Began, from);
        Touch(engine::TouchPhase::Moved, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        Touch(engine::TouchPhase::Moved, to);
        if (whileHeld) whileHeld();
        Touch(engine::TouchPhase::Ended, to);
        rt.RunFrames(1);
    }
    void Tap(engine::Vector2 at) {
        Touch(engine::TouchPhase::Began, at);
        Touch(engine::TouchPhase::Ended, at);
        rt.RunFrames(1);
    }

    // Starts a play with one coin that waits at the spawn point.
    DropCoin* StartPlay() {
        loop->AddDropCoin(1);
        loop->OnDrop();
        EXPECT_TRUE(loop->isDropStart());
        rt.RunFrames(2);  // seen by the camera, so that leaving the view ends it
        for (DropCoin* c : engine::FindObjectsOfType<DropCoin>())
            if (!c->isDestroy) return c;
        return nullptr;
    }
    // Sends every coin out of view and waits for the play's end.
    void EndPlay() {
        for (DropCoin* c : engine::FindObjectsOfType<DropCoin>()) c->transform()->SetPosition(engine::Vector3{0, -50, 0});
        rt.RunFrames(4);
        EXPECT_FALSE(loop->isDropStart());
    }

    static std::int32_t Saved(const std::string& key) { return PlayerPrefsExtend::GetInt(key, -999); }

    playloop_test::StoreScope store;
    test::LogCapture log;
    engine::Runtime rt;
    std::shared_ptr<playloop_test::FakeClock> clock = std::make_shared<playloop_test::FakeClock>();
    std::string_view savedOS;
    engine::Camera* cam = nullptr;
    std::shared_ptr<EffectTriggerListSO> catalogue;
    DropCoinManager* loop = nullptr;
    engine::GameObject* coinTemplate = nullptr;
    engine::CanvasGroup* mainGroup = nullptr;
    EffectTriggerManager* board = nullptr;
    EffectTriggerDustbin* dustbin = nullptr;
    std::vector<Tip> tips;
    std::vector<int> opened;
};

}  // namespace board_test
