#pragma once
#include <cstdint>
#include <vector>

#include "RewardData.h"

class EffectTrigger;
class EffectTriggerManager;

// Grants rewards that come from outside the board's own rules (gift codes, ...), one record at a time
// by its name. The older and the newer word of each reward both work. No state of its own: every grant
// writes through to the manager that owns the value. A trigger reward that finds the board full is kept
// in the save and placed in the next slot that empties: nothing granted is lost.
class RewardManager {
  public:
    // The ids of the trigger rewards still waiting for a slot, oldest first, comma-separated.
    static constexpr const char* saveKey_KeptRunes = "KeptRunes_RewardManager";
    static constexpr const char* tips_RuneKept = "RuneKeptTips";

    static void ClaimReward(const RewardData& data);
    // Places the kept trigger rewards, oldest first, while `board` has empty slots. The board calls it
    // when a slot empties and when it shows a level.
    static void PlaceKeptRunes(EffectTriggerManager& board);

  private:
    static void _AddDropCoin(std::int32_t rewardCount);
    // The new trigger; null when the id is not in the catalogue or no slot is empty (then it is kept).
    static EffectTrigger* _AddEffectTrigger(std::int32_t id);
    static std::vector<std::int32_t> KeptRunes(const EffectTriggerManager& board);
    static void SaveKeptRunes(const std::vector<std::int32_t>& ids);
    static void _AddETChest(std::int32_t rewardCount);
    static void _AddMoney(std::int32_t rewardCount);
};
