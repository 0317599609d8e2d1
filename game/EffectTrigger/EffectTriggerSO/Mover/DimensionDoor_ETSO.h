#pragma once
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Moves the entering coin onto any other placed trigger, picked at random, which it then enters.
class DimensionDoor_ETSO final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(DimensionDoor_ETSO, "DimensionDoor_ETSO")
  public:
    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;

  private:
    EffectTrigger* GetOtherRandomET() const;
};
