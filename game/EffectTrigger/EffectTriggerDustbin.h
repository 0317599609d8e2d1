#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"

class EffectTrigger;

// The dustbin: a trigger dropped on it is destroyed, with its slot's key, once the player says yes.
class EffectTriggerDustbin : public engine::Behaviour {
    ZORBEL_COMPONENT(EffectTriggerDustbin)
  public:
    // The localization key of the question.
    static constexpr const char* DustbinTips = "DustbinTips";

    EffectTriggerDustbin() = default;
    EffectTriggerDustbin(const EffectTriggerDustbin& o) : engine::Behaviour(o) {}

    // The tip service the scene wires: message, answer callback (yes = true), advert flag.
    std::function<void(const std::string&, std::function<void(bool)>, bool)> ShowTip;

    // Asks the player; a yes destroys the trigger and deletes its slot's key.
    void TryClearEffectTrigger(EffectTrigger* effect);

  protected:
    void OnDestroy() override { ShowTip = nullptr; }
};
