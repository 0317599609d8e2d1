#pragma once
#include <cstdint>
#include <vector>

#include "DropCoin/DropCoinTypeExtend.h"
#include "engine/core/Behaviour.h"
#include "engine/log/Debug.h"
#include "engine/physics/Rigidbody2D.h"

class EffectTrigger;

// One falling coin. It earns through the triggers it passes, is paid into the money when it leaves
// the view, and is then destroyed by the drop-coin manager.
class DropCoin : public engine::Behaviour {
    ZORBEL_COMPONENT(DropCoin)

  public:
    DropCoin() = default;
    DropCoin(const DropCoin& o)
        : engine::Behaviour(o), type(o.type), velocityThreshold(o.velocityThreshold), Force(o.Force) {}

    DropCoinType type = DropCoinType::Coin;
    float velocityThreshold = 0.01f;  // below this speed the coin counts as stalled
    float Force = 2.0f;               // sideways strength of the push a stalled coin gets
    // Game time of pushes after which a coin still in view is ended paid, as if it had left the view:
    // whatever holds it (a pocket, a pile of coins, an effect), the play must end.
    static constexpr float maxStalledSeconds = 10.0f;

    std::int32_t TotalIncome() const { return _totalIncome; }
    // Never stores less than 0: effects may take more than a coin holds.
    void SetTotalIncome(std::int32_t value) { _totalIncome = value < 0 ? 0 : value; }

    // The triggers this coin set off, in order; each trigger appends itself after its effects ran.
    std::vector<engine::Ref<EffectTrigger>> chainET;
    static constexpr std::size_t kChainRoom = 16;
    bool isDestroy = false;

    // Pays the income into the money and answers it.
    std::int32_t Settlement();

  protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnBecameInvisible() override;
    // A peg, a wall or another coin struck: the coin's tick.
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    // Switching a coin off ends it paid even before the camera ever saw it, so no play waits for it.
    void OnDisable() override;

  private:
    // Pays the coin and ends it. Leaving the view is logged at info level; the rarer ends (switched off
    // unseen, stalled too long, which its warning already told) only at debug level.
    void EndPaid(const char* why, engine::LogType level);
    std::int32_t _totalIncome = 0;
    float _stalledSeconds = 0;  // game time of the steps in which the stall guard pushed
    engine::Ref<engine::Rigidbody2D> Rigidbody;
};
