#pragma once
#include <cstdint>

#include "EffectTrigger/EffectTriggerSO/Monster/Monster_EffectTriggerSO.h"

// Takes up to robEarn of every entering coin's income and pays the loot back, times multiple, at death.
class Rob_Monster final : public Monster_EffectTriggerSO {
    ZORBEL_DATA_ASSET(Rob_Monster, "Rob_Monster")
  public:
    std::int32_t multiple = 2;
    std::int32_t robEarn = 100;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
    std::int32_t currentRobEarn() const { return _currentRobEarn; }

  protected:
    void Effect_OnDeathCall(EffectTriggerSO* etAttacker) override;

  private:
    std::int32_t _currentRobEarn = 0;
};
