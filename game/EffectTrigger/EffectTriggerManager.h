#pragma once
#include <memory>
#include <vector>

#include "EffectTrigger/EffectTriggerRarity.h"
#include "EffectTrigger/EffectTriggerType.h"
#include "MyCommon/MonoSingleton.h"

class EffectTrigger;
class EffectTriggerListSO;

// The board: the placed triggers and the catalogue they come from. Only the queries the triggers and
// their effects need stand here so far; slots, placing and gestures join them.
class EffectTriggerManager : public Common::MonoSingleton<EffectTriggerManager> {
    ZORBEL_COMPONENT(EffectTriggerManager)
  public:
    static constexpr const char* FullName() { return "EffectTriggerManager"; }

    EffectTriggerManager() = default;
    EffectTriggerManager(const EffectTriggerManager& o);

    // The placed triggers whose Type shares a bit with `type`, in list order (0 gives none).
    std::vector<EffectTrigger*> GetEffectTriggers(EffectTriggerType type) const;
    // The placed triggers of exactly this rarity, in list order.
    std::vector<EffectTrigger*> GetEffectTriggers(EffectTriggerRarity rarity) const;

    // The triggers on the board, in creation order.
    std::vector<engine::Ref<EffectTrigger>> effectTriggers;
    // The trigger catalogue.
    std::shared_ptr<EffectTriggerListSO> EffectTriggerList;
};
