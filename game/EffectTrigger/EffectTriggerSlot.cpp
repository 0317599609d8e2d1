#include "EffectTrigger/EffectTriggerSlot.h"

#include <algorithm>
#include <string_view>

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
    // Digits, a dash, digits (the level and the slot number): checked by hand, since every level's
    // slots are checked at start and a regular expression costs more to build than the whole check.
    auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t dash = key.find('-');
    return dash != std::string::npos && digits(std::string_view(key).substr(0, dash)) &&
           digits(std::string_view(key).substr(dash + 1));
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
