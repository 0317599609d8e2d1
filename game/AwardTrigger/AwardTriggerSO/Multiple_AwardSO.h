#pragma once
#include <cstdint>

#include "AwardTrigger/AwardTriggerSO/AwardTriggerSO.h"

// A further fixed factor on the coin's income.
class Multiple_AwardSO final : public AwardTriggerSO {
    ZORBEL_DATA_ASSET(Multiple_AwardSO, "Multiple_AwardSO")
  public:
    std::int32_t Value = 0;

    void OnEnterTrigger(DropCoin& coin) override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
