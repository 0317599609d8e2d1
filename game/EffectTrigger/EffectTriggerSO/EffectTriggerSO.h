#pragma once
#include <cstdint>
#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/core/Object.h"

class DropCoin;
class EffectTrigger;
class EffectTriggerManager;

// Base of the effect family: one effect of a trigger, authored as a data asset. The authored asset is
// shared by every copy of a template; each placed trigger works on its own clone, so per-play state is
// counted per trigger. Editor fields are public, per-play state private in the kinds.
class EffectTriggerSO : public engine::DataAsset {
  public:
    EffectTriggerSO() = default;
    EffectTriggerSO(const EffectTriggerSO&) = default;
    ~EffectTriggerSO() override = default;

    // Binds the effect to its trigger and that trigger's board. Overrides call it first; it only binds
    // and resets derived values, since the info window calls it on the shared asset too.
    virtual void Init(EffectTrigger* effectTrigger);
    virtual void OnEnterTrigger(DropCoin& coin) = 0;
    // Most effects act on entry only.
    virtual void OnExitTrigger(DropCoin& /*coin*/) {}
    // The one-line description of the info window; reads editor fields and the bound trigger only.
    virtual std::string GetIntroduce() = 0;
    // Clears the per-play state; an effect that keeps none has nothing to clear.
    virtual void ResetData() {}

    EffectTrigger* boundTrigger() const;
    EffectTriggerManager* boundManager() const;

  protected:
    // The earning step: the coin's income grows by x (never stored below 0, saturating at the int32
    // limits) and the owning trigger's shown earning takes the nominal x.
    void AddEarn(DropCoin& coin, std::int32_t x);
    // Argument texts of the descriptions: a float in general format with at most 7 significant digits.
    static std::string FloatText(float value);

    engine::Ref<EffectTriggerManager> effectTriggerManager;
    engine::Ref<EffectTrigger> effectTrigger;
};
