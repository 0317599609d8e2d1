#pragma once
#include <cstdint>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/AttackEffectStyle.h"
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"
#include "EffectTrigger/EffectTriggerType.h"

// Hits (or, with a negative atk, heals) every monster effect of the triggers in range whose type shares
// a bit with EType, once per monster effect, whenever a coin enters; the coin itself is left alone.
class Attack_ByEType final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(Attack_ByEType, "Attack_ByEType")
  public:
    std::int32_t atk = 0;
    EffectTriggerType EType = EffectTriggerType::None;
    AttackEffectStyle Style = AttackEffectStyle::None;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;

  private:
    std::vector<EffectTrigger*> GetTargetNearbyET(EffectTriggerType type) const;
    void ShowAttackEffect(EffectTrigger* targetET) const;
};
