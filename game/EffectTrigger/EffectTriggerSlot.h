#pragma once
#include <string>

#include "engine/Engine.h"
#include "engine/render/SpriteRenderer.h"

class EffectTrigger;

// One fixed slot of a level. It holds at most one trigger and saves that trigger's catalogue id under
// its own key ("level-number", the level counted from 0), so the board is rebuilt from the slots alone.
class EffectTriggerSlot : public engine::Behaviour {
    ZORBEL_COMPONENT(EffectTriggerSlot)
  public:
    // What a key without a trigger reads as.
    static constexpr int kEmptyValue = -999;

    EffectTriggerSlot() = default;
    EffectTriggerSlot(const EffectTriggerSlot& o) : engine::Behaviour(o), saveKey(o.saveKey) {}

    // Editor data: the save key, e.g. "0-4".
    std::string saveKey;

    EffectTrigger* Effect() const { return _effect.get(); }
    // A trigger saves its id under the key, null deletes the key.
    void SetEffect(EffectTrigger* effect);

    // Restores the slot's trigger from its saved id.
    void InitSlot();
    // Forgets the trigger and keeps the key.
    void ClearSlot();

    // Whether a key has the "level-number" form.
    static bool IsValidKey(const std::string& key);

    // The slot's own marker, drawn only while it is empty.
    engine::Ref<engine::SpriteRenderer> spriteRenderer;

  protected:
    void Awake() override;

  private:
    void SetShow();

    engine::Ref<EffectTrigger> _effect;
};
