#pragma once
// A small board for the play-loop tests: a camera over a 10 x 10 view, the money, the progression and
// unlock managers from the real content, a coin template and the drop-coin manager with a fake clock
// on its refill. Everything saves into the real store in a scratch folder.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoin.h"
#include "DropCoin/DropCoinManager.h"
#include "ETManualManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "PlayerDataManager.h"
#include "ZorbelEventDefine.h"
#include "engine/Engine.h"
#include "engine/events/MessageDispatcher.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/store/Prefs.h"
#include "platform/IntervalReward.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"
#include "support/ScratchFolder.h"

namespace playloop_test {

class FakeClock final : public platform::RewardClock {
  public:
    std::int64_t now = 1'700'000'000;
    std::int32_t offset = 0;
    std::int64_t NowSeconds() override { return now; }
    std::int32_t UtcOffsetSeconds(std::int64_t) override { return offset; }
};

// Points the store and the logger at the scratch folder before the runtime exists, and closes them after.
class StoreScope {
  public:
    StoreScope() {
        engine::Debug::SetConsoleEcho(false);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        Common::CLogger::Reset();
    }
    ~StoreScope() {
        Common::CLogger::Reset();
        engine::Prefs::Close();
    }
    test::ScratchFolder dir;
};

class PlayLoopTest : public ::testing::Test {
  protected:
    // Builds the board; `beforeStart` runs after the managers woke and before the first frame.
    void Build() {
        rt.Get<engine::RenderModule>().SetRenderer(std::make_unique<engine::SoftwareRenderer>(20, 20));
        auto* cam = engine::GameObject::Create("camera");
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>()->orthographicSize = 5;

        // The board's manager first: the others reach it on their set-up and would make one of their own.
        manager = engine::GameObject::Create("DropCoinManager")->AddComponent<DropCoinManager>();
        money = engine::GameObject::Create("Money")->AddComponent<GoldCoinManager>();
        money->value_Text += [this](const std::string& t) { moneyLabel = t; };
        data = PlayerDataManager::Instance();
        manual = ETManualManager::Instance();

        coinTemplate = engine::GameObject::CreatePrefab("Coin");
        auto* body = coinTemplate->AddComponent<engine::Rigidbody2D>();
        body->SetGravityScale(0);  // coins move only where a test moves them
        coinTemplate->AddComponent<engine::CircleCollider2D>()->SetRadius(0.25f);
        auto* sprite = coinTemplate->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = test::SolidSprite();
        sprite->size = {0.5f, 0.5f};
        auto* coin = coinTemplate->AddComponent<DropCoin>();
        coin->velocityThreshold = 0;  // no stall pushes: a coin stays where it is put

        spawn = engine::GameObject::Create("spawn");
        spawn->transform()->SetPosition(engine::Vector3{0, 3, 0});

        manager->coinPrefab = coinTemplate;
        manager->spawnTrans = spawn->transform();
        manager->dailyReward = refill;
        auto* canvasGo = engine::GameObject::Create("Canvas");
        canvasGo->ReplaceTransform<engine::RectTransform>();
        auto* canvas = canvasGo->AddComponent<engine::Canvas>();
        mainGroup = canvasGo->AddComponent<engine::CanvasGroup>();
        manager->CanvasRoot = canvas;
        manager->dropCoin_Text = UiChild<engine::Text>("DropCoin_Text", canvasGo);
        manager->drop_Button = UiChild<engine::Button>("Drop_Button", canvasGo);
        stockText = manager->dropCoin_Text.get();
        manager->OnGameStart += [this] { journal.push_back("start"); };
        manager->OnGameEnd += [this] { journal.push_back("end total=" + std::to_string(manager->playTotal())); };
        manager->OpenPlayResult_UIWindow += [this](std::int32_t total, std::int32_t old) {
            journal.push_back("result " + std::to_string(total) + " old " + std::to_string(old));
        };
        recordListener = engine::MessageDispatcher::AddListener(
            ZorbelEventDefine::NewRecordEvent_DropCoinManager,
            [this](const std::any& d) { journal.push_back("record " + std::to_string(std::any_cast<std::int32_t>(d))); });
    }
    void TearDown() override {
        engine::MessageDispatcher::RemoveListener(ZorbelEventDefine::NewRecordEvent_DropCoinManager, recordListener);
    }

    // The live coins of the running play, oldest first.
    std::vector<DropCoin*> LiveCoins() {
        std::vector<DropCoin*> out;
        for (DropCoin* c : engine::FindObjectsOfType<DropCoin>())
            if (!c->isDestroy) out.push_back(c);
        return out;
    }
    template <class T>
    static T* UiChild(const std::string& name, engine::GameObject* parent) {
        auto* go = engine::GameObject::Create(name);
        go->ReplaceTransform<engine::RectTransform>();
        go->transform()->SetParent(parent->transform(), false);
        return go->AddComponent<T>();
    }
    const std::string& stockLabel() const { return stockText->text; }
    static std::shared_ptr<platform::IntervalReward> MakeRefill(std::shared_ptr<FakeClock> c) {
        auto r = std::make_shared<platform::IntervalReward>();
        r->key = "TestRefill";
        r->intervalSeconds = 300;
        r->rewardPerInterval = 1;
        r->SetClock(std::move(c));
        return r;
    }
    static void MoveOutOfView(DropCoin* coin) { coin->transform()->SetPosition(engine::Vector3{0, -50, 0}); }

    StoreScope store;
    test::LogCapture log;
    std::vector<std::string> journal;
    std::string moneyLabel;
    engine::Text* stockText = nullptr;
    engine::CanvasGroup* mainGroup = nullptr;
    engine::Runtime rt;
    GoldCoinManager* money = nullptr;
    PlayerDataManager* data = nullptr;
    ETManualManager* manual = nullptr;
    DropCoinManager* manager = nullptr;
    engine::GameObject* coinTemplate = nullptr;
    engine::GameObject* spawn = nullptr;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::shared_ptr<platform::IntervalReward> refill = MakeRefill(clock);
    std::uint64_t recordListener = 0;
};

}  // namespace playloop_test
