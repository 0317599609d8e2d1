#include "EffectTrigger/EffectTriggerSO/Interface/EffectTriggerSOUtilities.h"

#include "DropCoin/DropCoin.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "engine/log/Debug.h"

engine::GameObject* EffectTriggerSOUtilities::CopyDropCoin_FromSpwan(DropCoin* coin) {
    if (!coin) return nullptr;
    DropCoinManager* manager = DropCoinManager::Instance();
    if (!manager) {
        engine::Debug::LogError("EffectTriggerSOUtilities.CopyDropCoin: no drop-coin manager");
        return nullptr;
    }
    return manager->CreateDropCoin(coin->gameObject());
}

engine::GameObject* EffectTriggerSOUtilities::CopyDropCoin(EffectTrigger* effect, DropCoin* coin) {
    engine::GameObject* copy = CopyDropCoin_FromSpwan(coin);
    if (copy && effect) copy->transform()->SetPosition(effect->transform()->position());
    return copy;
}

void EffectTriggerSOUtilities::FinalityDropCoin(DropCoin* coin, bool isSettlement) {
    engine::Debug::Log("FinalityDropCoin");
    if (!coin) return;
    if (isSettlement) {
        coin->gameObject()->SetActive(false);
        return;
    }
    if (DropCoinManager* manager = DropCoinManager::Instance()) manager->DestroyDropCoin(coin);
}
