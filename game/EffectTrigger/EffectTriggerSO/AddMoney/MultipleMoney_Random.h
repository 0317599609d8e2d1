/*
 * Declares the random multiplier effect, with its factors and weights held in two parallel lists
 * that play does not change.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Multiplies the coin's income by one of `multiples`, picked by the weights `probabilitys`.
class MultipleMoney_Random final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(MultipleMoney_Random, "MultipleMoney_Random")
  public:
    std::vector<float> multiples;
    std::vector<int> probabilitys;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;

  private:
    // Needs a non-empty multiples; the caller checks this, unlike the lottery payment, whose draw
    // checks its own list.
    float GetRandomAmount();
    std::string ConvertListToString(const std::vector<float>& list);
};
