#pragma once
#include "engine/assets/DataAsset.h"

class DropCoin;

// Base of the award assets a zone runs after its own multiplication. Each zone works on clones made at
// its start. An asset changes a coin only through its TotalIncome.
class AwardTriggerSO : public engine::DataAsset {
  public:
    AwardTriggerSO() = default;
    AwardTriggerSO(const AwardTriggerSO&) = default;
    ~AwardTriggerSO() override = default;

    virtual void OnEnterTrigger(DropCoin& coin) = 0;
    // The awards act on entry only.
    virtual void OnExitTrigger(DropCoin& /*coin*/) {}
};
