/*
 * Reacts to coins entering and leaving a trigger area. Start clones the award assets and wires
 * them to two events; the physics callbacks then pick out the coins and raise those events, so a
 * coin has no effect on income before Start has run.
 */
#include "AwardTrigger/AwardTrigger.h"

#include <string>

#include "AwardTrigger/AwardTriggerManager.h"
#include "DropCoin/DropCoin.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/Helper/SaturatingMath.h"

void AwardTrigger::Awake() { audioSource = GetComponent<engine::AudioSource>(); }

void AwardTrigger::Start() {
    engine::Transform* parent = transform()->parent();
    if (!parent || !parent->gameObject()->GetComponent<AwardTriggerManager>())
        engine::Debug::LogError("必须被创建在AwardTrigger对象下");

    // Awards and handlers are both cleared, so a repeated Start does not apply anything twice.
    awards_.clear();
    for (const auto& original : _awards_Original) {
        if (!original) continue;
        std::unique_ptr<engine::DataAsset> copy = original->Clone();
        if (auto* typed = dynamic_cast<AwardTriggerSO*>(copy.get())) {
            // Ownership passes to awards_; a clone of another type stays with copy and is freed.
            copy.release();
            awards_.emplace_back(typed);
        }
    }

    OnEnterTrigger.Clear();
    OnExitTrigger.Clear();
    // Subscribed ahead of the awards: income 10, multiple 2 and an award factor of 3 give 20, then
    // 60.
    OnEnterTrigger += [this](DropCoin& coin) { MultipleAward(coin); };
    for (auto& award : awards_) {
        // The handlers hold raw pointers into awards_, so the two must be renewed together.
        AwardTriggerSO* a = award.get();
        OnEnterTrigger += [a](DropCoin& coin) { a->OnEnterTrigger(coin); };
        OnExitTrigger += [a](DropCoin& coin) { a->OnExitTrigger(coin); };
    }
}

void AwardTrigger::MultipleAward(DropCoin& coin) {
    coin.SetTotalIncome(Common::SaturatingMath::Mul(coin.TotalIncome(), multiple));
    engine::Debug::LogParts({"奖励区域：基础效果 ", std::to_string(multiple), " 倍金币"});
}

void AwardTrigger::OnTriggerEnter2D(engine::Collider2D& other) {
    DropCoin* coin = other.gameObject()->GetComponent<DropCoin>();
    if (!coin) return;
    engine::Debug::LogParts({"奖励区域：", gameObject()->name, " 被触发"});
    if (Common::AudioManager* audio = Common::AudioManager::Instance())
        audio->PlaySFX(audioSource.get(), audioClip);
    OnEnterTrigger.Invoke(*coin);
}

void AwardTrigger::OnTriggerExit2D(engine::Collider2D& other) {
    DropCoin* coin = other.gameObject()->GetComponent<DropCoin>();
    if (!coin) return;
    OnExitTrigger.Invoke(*coin);
}
