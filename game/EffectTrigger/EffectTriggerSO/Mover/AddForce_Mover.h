#pragma once
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"
#include "engine/math/Vector.h"

// Pushes the entering coin by direction x force, 0.1 seconds of game time after it entered.
class AddForce_Mover final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(AddForce_Mover, "AddForce_Mover")
  public:
    static constexpr float delaySeconds = 0.1f;
    // Best a unit vector: the force applied is direction x force.
    engine::Vector2 direction;
    float force = 0;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
