/*
 * Declares the effect that scales a coin's income by one fixed factor.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Multiplies the coin's income by Value.
class MultipleMoney_ETSO final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(MultipleMoney_ETSO, "MultipleMoney_ETSO")
  public:
    // Factors above 1 raise a positive income, those between 0 and 1 cut it, and 0 or less leaves
    // the coin with 0.
    float Value = 0;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
