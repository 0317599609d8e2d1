/*
 * Copies and ends coins on behalf of effects. CopyDropCoin builds on the spawn-point variant,
 * which creates the coin and resets its motion, and then only moves the result. Copies and
 * templates come back null when they cannot be had, so callers must check.
 */
#include "EffectTrigger/EffectTriggerSO/Interface/EffectTriggerSOUtilities.h"

#include "DropCoin/DropCoin.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "engine/log/Debug.h"
#include "engine/physics/Rigidbody2D.h"

engine::GameObject* EffectTriggerSOUtilities::CopyDropCoin_FromSpwan(DropCoin* coin) {
    if (!coin) return nullptr;
    DropCoinManager* manager = DropCoinManager::Instance();
    if (!manager) {
        engine::Debug::LogError("EffectTriggerSOUtilities.CopyDropCoin: no drop-coin manager");
        return nullptr;
    }
    engine::GameObject* copy = manager->CreateDropCoin(coin->gameObject());
    if (!copy) return nullptr;
    // A gravity scale changed during play carries over to the copy, while both speeds are zeroed
    // so that it does not inherit the original's motion.
    auto* from = coin->GetComponent<engine::Rigidbody2D>();
    if (auto* body = copy->GetComponent<engine::Rigidbody2D>()) {
        if (from) body->SetGravityScale(from->gravityScale());
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    return copy;
}

DropCoin* EffectTriggerSOUtilities::CoinTemplate(const engine::GameObject* coinPrefab) {
    // The fallback covers only a missing prefab; one that is given but has no DropCoin component
    // yields null.
    if (!coinPrefab)
        if (DropCoinManager* manager = DropCoinManager::Instance()) coinPrefab = manager->coinPrefab.get();
    DropCoin* coin = coinPrefab ? coinPrefab->GetComponent<DropCoin>() : nullptr;
    if (!coin) engine::Debug::LogError("EffectTriggerSOUtilities.CoinTemplate: no coin template to copy");
    return coin;
}

engine::GameObject* EffectTriggerSOUtilities::CopyDropCoin(EffectTrigger* effect, DropCoin* coin) {
    engine::GameObject* copy = CopyDropCoin_FromSpwan(coin);
    // Without a trigger the copy is still returned, at the spawn point.
    if (copy && effect) copy->transform()->SetPosition(effect->transform()->position());
    return copy;
}

void EffectTriggerSOUtilities::FinalityDropCoin(DropCoin* coin, bool isSettlement) {
    engine::Debug::Log("FinalityDropCoin");
    if (!coin) return;
    // The paid ending needs no manager and leaves the object in existence; after the unpaid one
    // the caller must not use the coin again.
    if (isSettlement) {
        coin->gameObject()->SetActive(false);
        return;
    }
    if (DropCoinManager* manager = DropCoinManager::Instance()) manager->DestroyDropCoin(coin);
}
