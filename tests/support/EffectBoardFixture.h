#pragma once
// The board fixture with what the board's effects reach beyond their trigger: the real floating
// numbers and board effects built from content, the play loop with a coin template, and the money.
#include <algorithm>
#include <string>
#include <vector>

#include "Currency/GoldCoinManager.h"
#include "DamageNumberManager.h"
#include "DropCoin/DropCoinManager.h"
#include "VFXManager.h"
#include "engine/effects/FloatingText.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/BoardFixture.h"
#include "support/ScriptedRandom.h"

namespace test {

class EffectBoardFixture : public BoardFixture {
  protected:
    // One floating number: which template it came from and its text.
    struct Number {
        std::string kind;
        std::string text;
        float scale;
        bool operator==(const Number& o) const { return kind == o.kind && text == o.text && scale == o.scale; }
    };

    void SetUp() override {
        BoardFixture::SetUp();
        const std::string root = std::string(ZORBEL_CONTENT_DIR) + "/";
        numbers = DamageNumberManager::Instance();
        ASSERT_TRUE(numbers->LoadTemplates(root + DamageNumberManager::contentKey));
        vfx = VFXManager::Instance();
        ASSERT_TRUE(vfx->LoadTemplates(root + VFXManager::contentKey));
        loop = DropCoinManager::Instance();
        coinTemplate = engine::GameObject::CreatePrefab("CoinTemplate");
        coinTemplate->AddComponent<engine::Rigidbody2D>()->SetGravityScale(0);
        coinTemplate->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
        coinTemplate->AddComponent<DropCoin>()->velocityThreshold = 0;
        loop->coinPrefab = coinTemplate;
        money = engine::GameObject::Create("Money")->AddComponent<GoldCoinManager>();
    }

    // The floating numbers on screen now, sorted, each named by its template.
    std::vector<Number> Numbers() const {
        std::vector<Number> out;
        const std::pair<const char*, engine::GameObject*> kinds[] = {{"earn", numbers->earn_DamageNumber.get()},
                                                                     {"loss", numbers->loss_DamageNumber.get()},
                                                                     {"atk", numbers->atk_DamageNumber.get()},
                                                                     {"healing", numbers->healing_DamageNumber.get()}};
        for (engine::FloatingText* t : engine::FindObjectsOfType<engine::FloatingText>()) {
            std::string kind = "other";
            for (const auto& [name, tpl] : kinds)
                if (tpl->GetComponent<engine::FloatingText>()->color == t->color) kind = name;
            out.push_back({kind, t->text, t->transform()->localScale().x});
        }
        std::sort(out.begin(), out.end(), [](const Number& a, const Number& b) {
            return a.kind != b.kind ? a.kind < b.kind : a.text < b.text;
        });
        return out;
    }
    void ClearNumbers() {
        for (engine::FloatingText* t : engine::FindObjectsOfType<engine::FloatingText>())
            engine::DestroyImmediate(t->gameObject());
    }
    // The live coins of the play loop, the ones a test made by hand excluded.
    std::vector<DropCoin*> MadeCoins() const {
        std::vector<DropCoin*> out;
        for (DropCoin* c : engine::FindObjectsOfType<DropCoin>())
            if (!c->isDestroy && c->gameObject()->name.rfind("CoinTemplate", 0) == 0) out.push_back(c);
        return out;
    }

    DamageNumberManager* numbers = nullptr;
    VFXManager* vfx = nullptr;
    DropCoinManager* loop = nullptr;
    GoldCoinManager* money = nullptr;
    engine::GameObject* coinTemplate = nullptr;
};

}  // namespace test
