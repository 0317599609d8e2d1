#pragma once
#include <cstdint>

#include "EffectTrigger/EffectTriggerSO/NearbyCall/NearbyCalled.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

// Swallows every coin that enters its trigger, income and all; a police call in range makes it spit out
// multiple fresh coins for each one swallowed since.
class Thief_NearbyCalled final : public NearbyCalled {
    ZORBEL_DATA_ASSET(Thief_NearbyCalled, "Thief_NearbyCalled")
  public:
    // The coin template it spits out; unset, the play loop's own coin.
    engine::Ref<engine::GameObject> CoinPrefab;
    static constexpr std::int32_t multiple = 2;

    void OnEnterTrigger(DropCoin& coin) override;
    std::string GetIntroduce() override;
    void ResetData() override { _currentCoinNumber = 0; }
    void OnNearbyCall() override;
    std::int32_t currentCoinNumber() const { return _currentCoinNumber; }

  private:
    std::int32_t _currentCoinNumber = 0;
};
