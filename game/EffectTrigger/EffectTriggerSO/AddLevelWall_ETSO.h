#pragma once
#include <cstdint>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Raises up to Value more of the level's extra border walls until the play ends.
class AddLevelWall_ETSO final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(AddLevelWall_ETSO, "AddLevelWall_ETSO")
  public:
    std::int32_t Value = 0;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
