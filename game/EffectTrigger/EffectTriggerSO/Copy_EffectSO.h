#pragma once
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Makes a fresh copy of the entering coin, at this trigger or at the spawn point; this trigger lets
// the copy pass once.
class Copy_EffectSO final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(Copy_EffectSO, "Copy_EffectSO")
  public:
    bool isCreateInThis = false;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
