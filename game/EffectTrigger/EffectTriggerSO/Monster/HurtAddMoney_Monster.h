#pragma once
#include <cstdint>

#include "EffectTrigger/EffectTriggerSO/Monster/Monster_EffectTriggerSO.h"

// Pays earn money for every point of every hit it takes, also after its death; a heal costs money.
class HurtAddMoney_Monster final : public Monster_EffectTriggerSO {
    ZORBEL_DATA_ASSET(HurtAddMoney_Monster, "HurtAddMoney_Monster")
  public:
    std::int32_t earn = 20;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void OnHurt(EffectTriggerSO* etAttacker, std::int32_t atk) override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;

  protected:
    void Effect_OnDeathCall(EffectTriggerSO* etAttacker) override;
};
