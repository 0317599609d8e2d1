#include "EffectTrigger/EffectTriggerDustbin.h"

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/Localization/LanguageManager.h"

void EffectTriggerDustbin::TryClearEffectTrigger(EffectTrigger* effect) {
    if (!effect) return;
    if (!ShowTip) {
        // Without a tip service the question cannot be asked, and the trigger stays.
        engine::Debug::LogError("EffectTriggerDustbin: no tip service to ask with");
        return;
    }
    // The answer comes later; by then the trigger may be gone.
    engine::Ref<EffectTrigger> held(effect);
    ShowTip(
        Common::LanguageManager::GetStringByKey(DustbinTips),
        [held](bool yes) {
            EffectTrigger* live = held.get();
            if (!yes || !live) return;
            if (EffectTriggerManager* board = EffectTriggerManager::Instance())
                board->DestroyEffectTrigger(live, true);
        },
        false);
}
