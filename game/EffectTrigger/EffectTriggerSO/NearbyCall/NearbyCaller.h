#pragma once
#include <vector>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

class NearbyCalled;

// On every coin entering, calls the called effects it reaches now; the coin itself is left alone.
class NearbyCaller : public EffectTriggerSO {
  public:
    void OnEnterTrigger(DropCoin& coin) override;

  protected:
    virtual std::vector<NearbyCalled*> GetTargetNearbyET() = 0;
};
