/*
 * Declares a money effect whose only data is one content value.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Adds a fixed amount.
class AddMoney_EffectSO final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(AddMoney_EffectSO, "AddMoney_EffectSO")
  public:
    // Paid as it is to an entering coin and shown in the description; FromJson fills it.
    std::int32_t Value = 0;

    void Init(EffectTrigger* effectTrigger) override;
    void OnEnterTrigger(DropCoin& coin) override;
    void OnExitTrigger(DropCoin&) override {}
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
