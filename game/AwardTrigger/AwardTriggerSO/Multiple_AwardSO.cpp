/*
 * Multiplies an entering coin's total income by a factor read from JSON, with saturating
 * arithmetic: an income of 20 and a Value of 3 give 60.
 */
#include "AwardTrigger/AwardTriggerSO/Multiple_AwardSO.h"

#include <string>

#include "DropCoin/DropCoin.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

void Multiple_AwardSO::OnEnterTrigger(DropCoin& coin) {
    coin.SetTotalIncome(Common::SaturatingMath::Mul(coin.TotalIncome(), Value));
    engine::Debug::LogParts({"奖励区域：", std::to_string(Value), "倍奖励"});
}

void Multiple_AwardSO::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "Value", Value, errors);
}
