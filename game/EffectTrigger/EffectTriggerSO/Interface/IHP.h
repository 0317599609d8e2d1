#pragma once
#include <cstdint>

class EffectTriggerSO;

// Anything with hit points that attacks can hurt or heal.
class IHP {
  public:
    virtual ~IHP() = default;
    virtual std::int32_t currentHP() const = 0;
    virtual void SetCurrentHP(std::int32_t value) = 0;
    // Hit points back to full.
    virtual void InitHP() = 0;
    // A hit of strength atk from the effect etAttacker; a negative atk heals.
    virtual void OnHurt(EffectTriggerSO* etAttacker, std::int32_t atk) = 0;
    virtual void OnDeath(EffectTriggerSO* etAttacker) = 0;
};
