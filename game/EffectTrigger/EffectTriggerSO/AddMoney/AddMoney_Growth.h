#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"

// Pays earn, then grows it by Growth, over every coin of one play.
class AddMoney_Growth final : public EffectTriggerSO {
    ZORBEL_DATA_ASSET(AddMoney_Growth, "AddMoney_Growth")
  public:
    std::int32_t initEarn = 0;
    std::int32_t Growth = 0;

    // What the next coin will be paid, as growth has already been applied.
    std::int32_t currentEarn() const { return earn; }

    void Init(EffectTrigger* effectTrigger) override;
    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;

  private:
    // Changes with each coin, while initEarn stays as the value to return to.
    std::int32_t earn = 0;
};
