#pragma once
#include <cstdint>
#include <optional>

#include "engine/Engine.h"

namespace engine {
class FloatingText;
}
class EffectTrigger;

// The hit points a monster trigger has left, written under it ("HP 20"); greyed once the monster died.
// A trigger with several monsters shows their sum.
class MonsterHPShow : public engine::Behaviour {
    ZORBEL_COMPONENT(MonsterHPShow)
  public:
    MonsterHPShow() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() { return engine::Fields(&MonsterHPShow::label); }
    MonsterHPShow(const MonsterHPShow& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::FloatingText> label;

    // Gives a trigger template its label.
    static void AddTo(EffectTrigger& trigger);
    // The sum of the hit points left to the trigger's monsters.
    static std::int32_t HPLeft(const EffectTrigger& trigger);

  protected:
    void LateUpdate() override;

  private:
    engine::Ref<EffectTrigger> _trigger;
    // What the label shows now.
    std::optional<std::int32_t> _shown;
    engine::Ref<engine::FloatingText> _shownOn;
};
