/*
 * Teleports an entering coin to another trigger of the board that also holds a portal effect. The
 * candidates are gathered afresh on each entry, so changes to the board count at once. The exit is
 * then told to ignore this coin, since it would otherwise send it on again.
 */
#include "EffectTrigger/EffectTriggerSO/Mover/Portal_EffectSO.h"

#include "DropCoin/DropCoin.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/log/Debug.h"
#include "engine/random/Random.h"

std::vector<EffectTrigger*> Portal_EffectSO::GetOtherPortals() const {
    std::vector<EffectTrigger*> out;
    EffectTriggerManager* board = boundManager();
    if (!board) return out;
    for (const auto& ref : board->effectTriggers)
        if (EffectTrigger* t = ref.get(); t && t != boundTrigger() && t->GetContainSO<Portal_EffectSO>())
            out.push_back(t);
    return out;
}

void Portal_EffectSO::OnEnterTrigger(DropCoin& coin) {
    std::vector<EffectTrigger*> portals = GetOtherPortals();
    // A lone portal does nothing, and the random index below needs a non-empty list.
    if (portals.empty()) return;
    EffectTrigger* exit = portals[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(portals.size())))];
    coin.transform()->SetPosition(exit->transform()->position());
    // The exit lets the coin through untouched until it has left it.
    exit->AddTempIgnore(&coin);
    EffectTriggerSlot* slot = exit->slot.get();
    engine::Debug::Log("效果区域：随机从另一个传送门出来 " + (slot ? slot->gameObject()->name : std::string()));
}

std::string Portal_EffectSO::GetIntroduce() { return Common::LanguageManager::GetStringByKey("Portal_EffectSO"); }
