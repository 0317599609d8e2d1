#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Pays earn_0 until more than `amount` coins entered this play, then earn_1.
class AddMoney_TwoStage final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(AddMoney_TwoStage, "AddMoney_TwoStage")
  public:
    // Compared with a strict "greater than", so a count equal to it still pays earn_0.
    std::int32_t amount = 0;
    std::int32_t earn_0 = 0;
    std::int32_t earn_1 = 0;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;

  private:
    // Coins entered since the last ResetData, not including the one being paid.
    std::int32_t currentAmount = 0;
};
