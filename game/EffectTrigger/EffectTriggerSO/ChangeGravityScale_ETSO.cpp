/*
 * Sets the gravity scale of an entering coin's rigid body to Value; a coin without a body is left
 * alone. The scale is replaced, not multiplied, and leaving the trigger does not restore it here.
 */
#include "EffectTrigger/EffectTriggerSO/ChangeGravityScale_ETSO.h"

#include "DropCoin/DropCoin.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"
#include "engine/physics/Rigidbody2D.h"

void ChangeGravityScale_ETSO::OnEnterTrigger(DropCoin& coin) {
    auto* body = coin.GetComponent<engine::Rigidbody2D>();
    if (!body) return;
    body->SetGravityScale(static_cast<float>(Value));
    engine::Debug::LogParts({"效果区域：物体重力修正为 ", std::to_string(Value), " "});
}

std::string ChangeGravityScale_ETSO::GetIntroduce() {
    // Introduce is looked up as a text key, not shown as it stands.
    return Common::LanguageManager::GetStringByKey(Introduce.empty() ? "ChangeGravityScale_ETSO" : Introduce);
}

void ChangeGravityScale_ETSO::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "Value", Value, errors);
    engine::data::Read(json, "Introduce", Introduce, errors, engine::Need::Optional);
}
