#pragma once
#include <cstdint>

#include "RewardData.h"

class EffectTrigger;

// Grants rewards that come from outside the board's own rules (gift codes, ...), one record at a time
// by its name. The older and the newer word of each reward both work. No state of its own: every grant
// writes through to the manager that owns the value.
class RewardManager {
  public:
    static constexpr const char* tips_SlotFull = "SlotFullTips";

    static void ClaimReward(const RewardData& data);

  private:
    static void _AddDropCoin(std::int32_t rewardCount);
    // The new trigger; null when the id is not in the catalogue or no slot is empty.
    static EffectTrigger* _AddEffectTrigger(std::int32_t id);
    static void _AddETChest(std::int32_t rewardCount);
    static void _AddMoney(std::int32_t rewardCount);
};
