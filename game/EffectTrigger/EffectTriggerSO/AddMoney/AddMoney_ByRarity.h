#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerRarity.h"
#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Adds perAmount for every placed trigger of exactly Rarity (the owner counts too).
class AddMoney_ByRarity final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(AddMoney_ByRarity, "AddMoney_ByRarity")
  public:
    // The rate for one matching trigger; FromJson fills it and the description shows it.
    std::int32_t perAmount = 0;
    // Content gives this by name, through EffectTriggerRarityExtend::Read.
    EffectTriggerRarity Rarity = EffectTriggerRarity::Common;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
