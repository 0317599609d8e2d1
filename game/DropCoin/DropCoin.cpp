/*
 * Runs one coin from waking to payout. Awake gives it its starting income, and FixedUpdate pushes
 * it when it stalls and ends it when the pushes add up to too long. Leaving the view, being
 * switched off and stalling all meet in EndPaid, which hands the coin to DropCoinManager together
 * with Settlement as the payment to run.
 */
#include "DropCoin/DropCoin.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "DropCoin/DropCoinSFX.h"
#include "MyCommon/ResourceLoader/AssetManager.h"
#include "PlayerDataManager.h"
#include "engine/app/Application.h"
#include "engine/log/Debug.h"
#include "engine/physics/Collider2D.h"
#include "engine/random/Random.h"
#include "engine/time/Time.h"

void DropCoin::Awake() {
    Rigidbody = GetComponent<engine::Rigidbody2D>();
    PlayerDataManager* data = PlayerDataManager::Instance();
    // Without player data the coin starts at 0 and is worth only what is added to it later.
    SetTotalIncome(data ? data->GetDropCoinEarn() : 0);
    chainET.clear();
    // Room for a long chain up front: entering triggers mid-fall then makes no room anew.
    chainET.reserve(kChainRoom);
    isDestroy = false;
    _stalledSeconds = 0;
}

void DropCoin::FixedUpdate() {
    engine::Rigidbody2D* body = Rigidbody.get();
    if (!body || isDestroy) return;
    engine::Vector2 v = body->velocity();
    if (std::sqrt(v.x * v.x + v.y * v.y) < velocityThreshold) {
        // A coin resting on a peg would hold the play open forever; nudge it off to a random side.
        float side = engine::Random::Range(0, 2) == 0 ? -Force : Force;
        body->AddForce(engine::Vector2{side, 1.0f});
        engine::Debug::LogWarning(gameObject()->name + "停滞，施加力");
        // Adds up over the coin's whole life and is not reset when the coin moves again, so a coin
        // that keeps settling back also ends. At a step of 0.02 s, 500 pushed steps reach the 10 s
        // limit.
        _stalledSeconds += engine::Time::fixedDeltaTime();
        if (_stalledSeconds >= maxStalledSeconds) {
            engine::Vector3 at = transform()->position();
            char where[64];
            std::snprintf(where, sizeof where, " at (%.2f, %.2f)", at.x, at.y);
            engine::Debug::LogWarning(
                gameObject()->name + " stalled for " + std::to_string(static_cast<int>(maxStalledSeconds)) +
                " s of game time in view" + where + ": ended paid as if it had left the view");
            EndPaid(" 停滞过久", engine::LogType::Debug);
        }
    }
}

void DropCoin::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (isDestroy) return;
    const engine::Vector2 v = collision.relativeVelocity;
    if (DropCoinSFX* sfx = DropCoinSFX::Instance.get()) sfx->PlayTick(std::sqrt(v.x * v.x + v.y * v.y));
}

void DropCoin::OnBecameInvisible() { EndPaid(" 不可见", engine::LogType::Log); }

void DropCoin::OnDisable() { EndPaid(" 已停用", engine::LogType::Debug); }

// Several ends can reach the same coin, since destroying it may also switch it off or hide it. The
// first test lets only the first one pay; an object already being destroyed by something else ends
// unpaid.
void DropCoin::EndPaid(const char* why, engine::LogType level) {
    if (isDestroy || !gameObject() || gameObject()->IsDestroyPending()) return;
    // While the program winds down nothing is paid or counted (the asset manager answers null then).
    if (engine::Application::isQuitting() || !Common::AssetManager::Instance()) return;
    engine::Debug::LogMessage(level, gameObject()->name + why);
    // Payment is passed as a callback so that the manager runs it after its own check and adds the
    // answer to the play's total.
    if (DropCoinManager* manager = DropCoinManager::Instance())
        manager->DestroyDropCoin(this, [this] { return Settlement(); });
}

std::int32_t DropCoin::Settlement() {
    std::int32_t income = TotalIncome();
    if (GoldCoinManager* money = GoldCoinManager::Instance.get())
        money->Add(income);
    else
        engine::Debug::LogError("DropCoin.Settlement: no money manager to pay into");
    engine::Debug::LogParts(
        {"DropCoin.Settlement：", gameObject()->name, " 收获 ", std::to_string(income), " 金币"});
    if (DropCoinSFX* sfx = DropCoinSFX::Instance.get()) sfx->PlayPaid();
    return income;
}
