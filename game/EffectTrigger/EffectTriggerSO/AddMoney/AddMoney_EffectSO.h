/*
 * Declares the flat payment effect: FromJson fills Value, OnEnterTrigger pays it and GetIntroduce
 * prints it, with no state that changes during play.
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
    std::int32_t Value = 0;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
