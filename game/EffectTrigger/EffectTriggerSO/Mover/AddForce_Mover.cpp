/*
 * Pushes an entering coin after a delay. The push is worked out at entry and handed, with a ref to
 * the coin, to MonoHelper, which applies it later; without a helper there is no push and only the
 * log line is written.
 */
#include "EffectTrigger/EffectTriggerSO/Mover/AddForce_Mover.h"

#include <sstream>

#include "DropCoin/DropCoin.h"
#include "MyCommon/Helper/MonoHelper.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/assets/DataFields.h"
#include "engine/log/Debug.h"
#include "engine/physics/Rigidbody2D.h"

void AddForce_Mover::OnEnterTrigger(DropCoin& coin) {
    // The push holds the coin and the values, not this clone: the trigger may be gone by then.
    engine::Ref<DropCoin> held(&coin);
    // The direction is not normalised here, so its length counts too: (0, 2) with a force of 5
    // gives (0, 10).
    engine::Vector2 push = direction * force;
    if (Common::MonoHelper* helper = Common::MonoHelper::Instance())
        helper->StartCoroutine_NextSecond(
            [held, push] {
                DropCoin* c = held.get();
                // The coin may have ended during the delay, so it is looked up and tested only
                // now.
                if (!c || c->isDestroy) return;
                if (auto* body = c->GetComponent<engine::Rigidbody2D>()) body->AddForce(push);
            },
            delaySeconds);
    std::ostringstream text;
    text << direction;
    engine::Debug::Log("效果区域：推力方向 " + text.str());
}

std::string AddForce_Mover::GetIntroduce() { return Common::LanguageManager::GetStringByKey("AddForceSO"); }

void AddForce_Mover::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::Read(json, "direction", direction, errors);
    engine::data::Read(json, "force", force, errors);
}
