/*
 * Declares a payment effect built on two parallel lists, where an index joins an amount to its
 * weight. Both come from FromJson and stay unchanged during play.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Adds one of `amounts`, picked by the weights `probabilitys`.
class Lottery_AddMoney final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(Lottery_AddMoney, "Lottery_AddMoney")
  public:
    std::vector<int> amounts;
    std::vector<int> probabilitys;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;

  private:
    // Gives 0, with a warning, when amounts is empty.
    std::int32_t GetRandomAmount();
};
