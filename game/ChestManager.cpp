/*
 * Keeps the count of owned chests and spends one for each random trigger opened. Changes of the
 * count go through SetCurrentChestNumber, which clamps, refreshes the button and label, then
 * saves, so the screen and the saved value stay in step.
 */
#include "ChestManager.h"

#include <string>

#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "MyCommon/Logger/CLogger.h"

using Common::PlayerPrefsExtend;

void ChestManager::OnCloned(const engine::CloneMap& map) { CopiedFields().Remap(*this, map); }

void ChestManager::Init() {
    Common::MonoSingleton<ChestManager>::Init();
    // With nothing saved the count starts at 0; a negative saved value is raised to 0 and written
    // back.
    SetCurrentChestNumber(PlayerPrefsExtend::GetInt(saveKey_ChestNumber, 0));
}

void ChestManager::SetCurrentChestNumber(std::int32_t value) {
    _currentChestNumber = value < 0 ? 0 : value;
    RefreshChestUIShow();
    PlayerPrefsExtend::SaveInt(saveKey_ChestNumber, _currentChestNumber);
}

void ChestManager::AddChest(std::int32_t amount) {
    SetCurrentChestNumber(Common::SaturatingMath::Add(_currentChestNumber, amount));
}

EffectTrigger* ChestManager::OpenChest() {
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    EffectTrigger* effect = board ? board->GetEffectTrigger_RandomUnlock() : nullptr;
    if (!effect) {
        Common::CLogger::LogError("OpenChest失败");
        return nullptr;
    }
    // Spent only once a trigger exists, so a failed opening costs no chest.
    SetCurrentChestNumber(_currentChestNumber - 1);
    return effect;
}

void ChestManager::RefreshChestUIShow() {
    if (engine::Button* button = chest_Button.get()) button->gameObject()->SetActive(_currentChestNumber > 0);
    // Appended: GCC 12 falsely warns (-Wrestrict) on "literal" + string.
    if (engine::Text* label = chestNumber_Text.get())
        label->text = std::string("x").append(std::to_string(_currentChestNumber));
}
