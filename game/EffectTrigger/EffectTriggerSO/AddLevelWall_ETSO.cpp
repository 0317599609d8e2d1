/*
 * Asks the level manager for Value more walls when a coin enters, and describes itself with the
 * same number.
 */
#include "EffectTrigger/EffectTriggerSO/AddLevelWall_ETSO.h"

#include "LevelManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

void AddLevelWall_ETSO::OnEnterTrigger(DropCoin&) {
    if (LevelManager* levels = LevelManager::Instance()) levels->AddWalls(Value);
    // Reports the number requested, not how many walls were actually raised.
    engine::Debug::LogParts({"效果区域：添加 ", std::to_string(Value), " 边境墙"});
}

std::string AddLevelWall_ETSO::GetIntroduce() {
    return Common::LanguageManager::GetStringByKey("AddLevelWall_ETSO", {std::to_string(Value)});
}

void AddLevelWall_ETSO::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "Value", Value, errors);
}
