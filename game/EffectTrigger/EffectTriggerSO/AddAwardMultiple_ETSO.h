#pragma once
#include <cstdint>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Raises one award zone, picked at random, by Value for the rest of the play.
class AddAwardMultiple_ETSO final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(AddAwardMultiple_ETSO, "AddAwardMultiple_ETSO")
  public:
    std::int32_t Value = 0;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
