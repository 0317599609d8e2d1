#pragma once
#include <type_traits>
#include <vector>

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerSO/NearbyCall/NearbyCalled.h"
#include "EffectTrigger/EffectTriggerSO/NearbyCall/NearbyCaller.h"

// Reaches the triggers in range whose first called effect is a T; a T standing behind another called
// effect of its trigger is not reached.
template <class T>
class NearbyCaller_ByClass : public NearbyCaller {
    static_assert(std::is_base_of_v<NearbyCalled, T>);

  protected:
    std::vector<NearbyCalled*> GetTargetNearbyET() override {
        std::vector<NearbyCalled*> out;
        EffectTrigger* self = boundTrigger();
        if (!self) return out;
        for (EffectTrigger* t : self->GetEffectRangeET()) {
            NearbyCalled* first = nullptr;
            if (t->GetContainSO<NearbyCalled>(first) && dynamic_cast<T*>(first)) out.push_back(first);
        }
        return out;
    }
};
