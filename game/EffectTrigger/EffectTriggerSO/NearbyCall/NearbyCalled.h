#pragma once
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// An effect that callers on triggers in range can set off.
class NearbyCalled : public EffectTriggerSO {
  public:
    virtual void OnNearbyCall() = 0;
};
