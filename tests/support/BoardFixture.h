#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DropCoin/DropCoin.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"
#include "engine/Engine.h"
#include "engine/localization/Localization.h"
#include "engine/store/Prefs.h"
#include "support/ScratchFolder.h"

namespace test {

// A board manager with triggers made in code under it, coins to push through them by hand, and the
// floating numbers recorded instead of shown.
class BoardFixture : public ::testing::Test {
  protected:
    struct Shown {
        engine::Vector3 position;
        std::int32_t earn;
    };

    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        // New coins read their starting earning from the saved progression: keep it in a scratch store.
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        engine::Localization::SetFolder(std::string(ZORBEL_CONTENT_DIR) + "/strings");
        board = EffectTriggerManager::Instance();
        EffectTrigger::showEarnNumber = [this](const engine::Vector3& p, std::int32_t e) { shown.push_back({p, e}); };
    }
    void TearDown() override {
        EffectTrigger::showEarnNumber = nullptr;
        engine::Localization::Reset();
        engine::Prefs::Close();
    }

    // One effect asset from its content form, e.g. {"type": "AddMoney_EffectSO", "Value": 2}.
    static std::shared_ptr<const EffectTriggerSO> Effect(const nlohmann::json& j) {
        engine::DataErrors errors("test");
        auto asset = engine::ParseDataAsset(j, errors);
        EXPECT_TRUE(errors.ok()) << errors.Join();
        auto* e = dynamic_cast<EffectTriggerSO*>(asset.get());
        EXPECT_NE(e, nullptr) << j.dump();
        if (!e) return nullptr;
        asset.release();
        return std::shared_ptr<const EffectTriggerSO>(e);
    }

    // A trigger on the board (set up by the next frame), listed in the board's triggers.
    EffectTrigger* AddTrigger(std::vector<std::shared_ptr<const EffectTriggerSO>> effects, std::int32_t earn = 0,
                              engine::Vector3 at = {}, bool onBoard = true) {
        auto* go = engine::GameObject::Create("trigger" + std::to_string(made_++));
        if (onBoard) go->transform()->SetParent(board->transform(), false);
        go->transform()->SetPosition(at);
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->color = {0.2f, 0.4f, 0.6f, 1};
        auto* t = go->AddComponent<EffectTrigger>();
        t->spriteRenderer = sr;
        t->earn = earn;
        t->Name = go->name;
        t->_effects_Original = std::move(effects);
        if (onBoard) board->effectTriggers.emplace_back(t);
        return t;
    }

    DropCoin* AddCoin(std::int32_t income = 0, DropCoinType type = DropCoinType::Coin) {
        auto* go = engine::GameObject::Create("coin" + std::to_string(made_++));
        go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
        auto* coin = go->AddComponent<DropCoin>();
        coin->type = type;
        coin->SetTotalIncome(income);
        coin->chainET.clear();
        return coin;
    }

    static void Enter(EffectTrigger* t, DropCoin* coin) {
        t->OnTriggerEnter2D(*coin->gameObject()->GetComponent<engine::Collider2D>());
    }
    static void Exit(EffectTrigger* t, DropCoin* coin) {
        t->OnTriggerExit2D(*coin->gameObject()->GetComponent<engine::Collider2D>());
    }

    test::ScratchFolder dir;
    engine::Runtime rt;
    EffectTriggerManager* board = nullptr;
    std::vector<Shown> shown;

  private:
    int made_ = 0;
};

}  // namespace test
