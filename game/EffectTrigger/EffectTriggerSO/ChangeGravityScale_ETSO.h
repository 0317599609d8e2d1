#pragma once
#include <cstdint>
#include <string>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Gives the entering coin the gravity scale Value; a negative one makes it fall upward.
class ChangeGravityScale_ETSO final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(ChangeGravityScale_ETSO, "ChangeGravityScale_ETSO")
  public:
    std::int32_t Value = 0;
    // A text key of its own description; empty, the common one.
    std::string Introduce;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
