/*
 * Teleports an entering coin onto a randomly picked other trigger of the bound board. The entry
 * handler gets its destination from the private lookup, moves the coin, then logs the slot's name.
 * Without a board or a second trigger the coin stays where it is.
 */
#include "EffectTrigger/EffectTriggerSO/Mover/DimensionDoor_ETSO.h"

#include <vector>

#include "DropCoin/DropCoin.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/log/Debug.h"
#include "engine/random/Random.h"

EffectTrigger* DimensionDoor_ETSO::GetOtherRandomET() const {
    EffectTriggerManager* board = boundManager();
    if (!board) return nullptr;
    std::vector<EffectTrigger*> others;
    for (const auto& ref : board->effectTriggers)
        if (EffectTrigger* t = ref.get(); t && t != boundTrigger()) others.push_back(t);
    if (others.empty()) return nullptr;
    // The result indexes the list directly, so Range must exclude its upper bound: three
    // candidates need 0, 1 or 2.
    return others[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(others.size())))];
}

void DimensionDoor_ETSO::OnEnterTrigger(DropCoin& coin) {
    EffectTrigger* exit = GetOtherRandomET();
    if (!exit) return;
    // The coin keeps its velocity and enters the picked trigger at the next step.
    coin.transform()->SetPosition(exit->transform()->position());
    // A null slot only leaves the logged name empty.
    EffectTriggerSlot* slot = exit->slot.get();
    engine::Debug::Log("任意门：随机从一个非自己的ET出来 " + (slot ? slot->gameObject()->name : std::string()));
}

std::string DimensionDoor_ETSO::GetIntroduce() { return Common::LanguageManager::GetStringByKey("DimensionDoor_ETSO"); }
