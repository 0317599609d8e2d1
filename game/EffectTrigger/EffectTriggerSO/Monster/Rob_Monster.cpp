/*
 * Takes income from entering coins and pays it out multiplied when the monster dies.
 * OnEnterTrigger collects the loot in _currentRobEarn; Effect_OnDeathCall, reached through the
 * base class's OnDeath, turns it into money and empties it. ResetData drops loot that was not paid
 * out.
 */
#include "EffectTrigger/EffectTriggerSO/Monster/Rob_Monster.h"

#include <algorithm>

#include "DamageNumberManager.h"
#include "DropCoin/DropCoin.h"
#include "DropCoin/DropCoinManager.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"

namespace Sat = Common::SaturatingMath;

void Rob_Monster::ResetData() {
    // The base call refills the hit points, which this override would otherwise leave as they
    // were.
    Monster_EffectTriggerSO::ResetData();
    _currentRobEarn = 0;
}

void Rob_Monster::OnEnterTrigger(DropCoin& coin) {
    // With robEarn at 100, a coin worth 30 loses 30 and one worth 250 loses 100.
    std::int32_t rob = std::min(robEarn, coin.TotalIncome());
    AddEarn(coin, Sat::Sub(0, rob));
    _currentRobEarn = Sat::Add(_currentRobEarn, rob);
    engine::Debug::LogParts({"Rob_Monster ", TriggerName(), "：loss ", std::to_string(rob)});
}

void Rob_Monster::Effect_OnDeathCall(EffectTriggerSO*) {
    // Loot of 130 with multiple at 2 pays 260.
    std::int32_t pay = Sat::Mul(_currentRobEarn, multiple);
    if (DamageNumberManager* numbers = DamageNumberManager::Instance()) numbers->ShowEarnNumber(TriggerPosition(), pay);
    if (DropCoinManager* loop = DropCoinManager::Instance()) loop->AddMoney_Settlement(pay);
    // Emptied after paying, so the same loot cannot be paid out twice.
    _currentRobEarn = 0;
    engine::Debug::LogParts({"Rob_Monster ：获取金币 ", std::to_string(pay), " "});
}

std::string Rob_Monster::GetIntroduce() {
    return Common::LanguageManager::GetStringByKey("Rob_Monster", {std::to_string(robEarn), std::to_string(multiple)});
}

void Rob_Monster::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    Monster_EffectTriggerSO::FromJson(json, errors);
    engine::data::Read(json, "multiple", multiple, errors, engine::Need::Optional);
    engine::data::Read(json, "robEarn", robEarn, errors, engine::Need::Optional);
}
