#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Adds Value for every trigger the coin entered before this one (each entering, or each distinct trigger).
class AddMoney_ChainLength final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(AddMoney_ChainLength, "AddMoney_ChainLength")
  public:
    bool isRemoveDuplicates = false;
    std::int32_t Value = 0;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
