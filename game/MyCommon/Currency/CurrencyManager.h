#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "MyCommon/Currency/CurrencySO.h"
#include "engine/core/Behaviour.h"

namespace Common {

// Loads, changes and saves one currency. Every change is saved at once under the asset's key. There
// is no lower bound: a caller that must not go below zero checks first. Sums saturate at the int32
// limits instead of wrapping.
class CurrencyManager : public engine::Behaviour {
  public:
    CurrencyManager() = default;
    CurrencyManager(const CurrencyManager& o) : engine::Behaviour(o), currency(o.currency) {}

    // The scene wires the currency asset here, before the manager wakes.
    void SetCurrency(std::shared_ptr<CurrencySO> asset) { currency = std::move(asset); }

    virtual std::string GetName();
    virtual std::string GetIcon();
    virtual void Add(std::int32_t value);
    virtual void Deduct(std::int32_t value);
    virtual void SetValue(std::int32_t value);
    virtual std::int32_t GetValue();

  protected:
    void Awake() override;

    // Shared with every manager of the same currency, as assets are.
    std::shared_ptr<CurrencySO> currency;
};

}  // namespace Common
