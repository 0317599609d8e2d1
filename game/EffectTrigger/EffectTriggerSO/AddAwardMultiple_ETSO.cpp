/*
 * Passes Value to the award manager when a coin enters, and puts the same Value into the localized
 * description, so text and effect agree.
 */
#include "EffectTrigger/EffectTriggerSO/AddAwardMultiple_ETSO.h"

#include "AwardTrigger/AwardTriggerManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

void AddAwardMultiple_ETSO::OnEnterTrigger(DropCoin&) {
    AwardTriggerManager* awards = AwardTriggerManager::Instance();
    // A random pick needs at least one zone, so an empty list is turned away with a warning before
    // the call.
    if (!awards || awards->awards.empty()) {
        engine::Debug::LogWarning("AddAwardMultiple: the board has no award zone to raise");
        return;
    }
    awards->AddAwardTrigger_Random(Value);
    engine::Debug::LogParts({"AddAwardMultiple：临时增加奖励区域倍数 ", std::to_string(Value), "x "});
}

std::string AddAwardMultiple_ETSO::GetIntroduce() {
    return Common::LanguageManager::GetStringByKey("AddAwardMultiple_ETSO", {std::to_string(Value)});
}

void AddAwardMultiple_ETSO::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "Value", Value, errors);
}
