#include "EffectTrigger/EffectTriggerSlot.h"

#include <regex>

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"

using Common::PlayerPrefsExtend;

void EffectTriggerSlot::Awake() {
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    SetShow();
}

bool EffectTriggerSlot::IsValidKey(const std::string& key) {
    static const std::regex pattern(R"(^\d+-\d+$)");
    return std::regex_match(key, pattern);
}

void EffectTriggerSlot::SetEffect(EffectTrigger* effect) {
    if (effect)
        PlayerPrefsExtend::SaveInt(saveKey, effect->ID);
    else
        PlayerPrefsExtend::DeleteKey(saveKey);
    _effect = effect;
    SetShow();
}

void EffectTriggerSlot::ClearSlot() {
    _effect = nullptr;
    SetShow();
}

void EffectTriggerSlot::SetShow() {
    if (engine::SpriteRenderer* marker = spriteRenderer.get()) marker->SetEnabled(_effect.get() == nullptr);
}

void EffectTriggerSlot::InitSlot() {
    if (!IsValidKey(saveKey)) engine::Debug::LogError("错误的存储key格式！");
    std::int32_t id = PlayerPrefsExtend::GetInt(saveKey, kEmptyValue);
    if (id < 0) return;
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board) return;
    // A saved id is outside input: one the catalogue does not hold leaves the slot empty and its key
    // as it was, so a later catalogue that knows the id can still restore it.
    EffectTriggerListSO* list = board->EffectTriggerList.get();
    if (!list || !list->IsValidID(id)) {
        Common::CLogger::LogError("EffectTriggerSlot.InitSlot: saved id " + std::to_string(id) + " under \"" +
                                  saveKey + "\" is not in the trigger catalogue");
        return;
    }
    board->GetEffectTrigger(id, this);
}
