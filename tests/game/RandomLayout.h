#pragma once
#include <vector>

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"

namespace test {

// Clears the board and fills every slot with a random unlocked trigger.
inline void NewRandomLayout(EffectTriggerManager& board) {
    std::vector<engine::Ref<EffectTrigger>> placed = board.effectTriggers;
    for (auto& t : placed)
        if (EffectTrigger* e = t.get()) board.DestroyEffectTrigger(e, true);
    while (board.IsCanGetEffectTrigger())
        if (!board.GetEffectTrigger_RandomUnlock()) break;
}

}  // namespace test
