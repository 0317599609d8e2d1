#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerType.h"
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Adds perAmount for every placed trigger sharing a category bit with EType (the owner counts too).
class AddMoney_ByEType final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(AddMoney_ByEType, "AddMoney_ByEType")
  public:
    std::int32_t perAmount = 0;
    EffectTriggerType EType = EffectTriggerType::None;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
