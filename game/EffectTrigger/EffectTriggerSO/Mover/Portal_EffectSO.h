#pragma once
#include <vector>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Moves the entering coin to another portal, picked at random, which lets it pass untouched.
class Portal_EffectSO final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(Portal_EffectSO, "Portal_EffectSO")
  public:
    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;

  private:
    std::vector<EffectTrigger*> GetOtherPortals() const;
};
