/*
 * When a coin enters, asks the subclass for its targets and calls OnNearbyCall on each in the
 * order returned.
 */
#include "EffectTrigger/EffectTriggerSO/NearbyCall/NearbyCaller.h"

#include "EffectTrigger/EffectTriggerSO/NearbyCall/NearbyCalled.h"
#include "engine/log/Debug.h"

void NearbyCaller::OnEnterTrigger(DropCoin&) {
    std::vector<NearbyCalled*> targets = GetTargetNearbyET();
    for (NearbyCalled* target : targets) target->OnNearbyCall();
    engine::Debug::LogParts({"效果区域NearbyCaller：周围有", std::to_string(targets.size()),
                             "个目标对象，调用他们的OnNearbyCall()"});
}
