#pragma once
#include <cstdint>
#include <string_view>

#include "EffectTrigger/EffectTriggerSO/EffectTriggerSO.h"
#include "EffectTrigger/EffectTriggerSO/Interface/IHP.h"
#include "engine/math/Vector.h"

// A monster: an effect with hit points. Attacks on other triggers hurt it; when its hit points run out
// it dies, its trigger takes no more coins this play, and the kind does what it does at death.
class Monster_EffectTriggerSO : public EffectTriggerSO, public IHP {
  public:
    std::int32_t MaxHP = 0;

    void Init(EffectTrigger* effectTrigger) override;
    void ResetData() override;

    std::int32_t currentHP() const final { return _currentHP; }
    void SetCurrentHP(std::int32_t value) final { _currentHP = value; }
    void InitHP() final { _currentHP = MaxHP; }
    // A dead monster ignores hits; a living one loses atk (a heal may lift it above MaxHP), floats the
    // hit and dies once nothing is left.
    void OnHurt(EffectTriggerSO* etAttacker, std::int32_t atk) override;
    void OnDeath(EffectTriggerSO* etAttacker) final;

    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;

  protected:
    virtual void Effect_OnDeathCall(EffectTriggerSO* etAttacker) = 0;
    // Where the owning trigger stands; the origin for an unbound asset.
    engine::Vector3 TriggerPosition() const;
    std::string_view TriggerName() const;

  private:
    std::int32_t _currentHP = 0;
};
