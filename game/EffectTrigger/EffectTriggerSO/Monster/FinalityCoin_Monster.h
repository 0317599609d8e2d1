#pragma once
#include <cstdint>

#include "EffectTrigger/EffectTriggerSO/Monster/Monster_EffectTriggerSO.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

// Ends every coin that enters its trigger (paid, or with its income lost when isEarnToZero) and, when
// it dies, releases multiple coins for every coin it ended.
class FinalityCoin_Monster final : public Monster_EffectTriggerSO {
    ZORBEL_DATA_ASSET(FinalityCoin_Monster, "FinalityCoin_Monster")
  public:
    // The coin template its copies are made of; unset, the play loop's own coin.
    engine::Ref<engine::GameObject> CoinPrefab;
    std::int32_t multiple = 2;
    bool isCreateInThis = false;
    bool isEarnToZero = false;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override;
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
    std::int32_t currentCoinNumber() const { return _currentCoinNumber; }

  protected:
    void Effect_OnDeathCall(EffectTriggerSO* etAttacker) override;

  private:
    std::int32_t _currentCoinNumber = 0;
};
