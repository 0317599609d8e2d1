#pragma once
#include <cstdint>

#include "MyCommon/Currency/CurrencyManager_UI.h"

// The game's money. Reached through its own Instance, set when it wakes (a later one replaces an
// earlier one).
class GoldCoinManager : public Common::CurrencyManager_UI {
    ZORBEL_COMPONENT(GoldCoinManager)

  public:
    // The money's asset when the scene wires none.
    static constexpr const char* currencyKey = "currency/Money.json";
    static inline engine::Ref<GoldCoinManager> Instance;

    GoldCoinManager() = default;
    GoldCoinManager(const GoldCoinManager& o) : Common::CurrencyManager_UI(o) {}

    bool IsEnoughCurrency(std::int32_t amount);

  protected:
    void Awake() override;
};
