#pragma once

namespace engine {
class GameObject;
}
class DropCoin;
class EffectTrigger;

// Coin operations of the effect family. Coins come and go only through the drop-coin manager, so every
// copy belongs to the running play and the play ends only after the last copy is gone.
class EffectTriggerSOUtilities {
  public:
    // A new coin made from `coin`'s object, moved to the trigger. Null, logged, without a coin manager.
    // A copy is always a live, active coin of the original's type and gravity scale, at rest, with the
    // starting earning and an empty chain.
    static engine::GameObject* CopyDropCoin(EffectTrigger* effect, DropCoin* coin);
    // The same, left at the spawn point to fall from there.
    static engine::GameObject* CopyDropCoin_FromSpwan(DropCoin* coin);
    // The coin of a template an effect names, else the play loop's own coin; null, logged, without one.
    static DropCoin* CoinTemplate(const engine::GameObject* coinPrefab);
    // Ends a coin: paid (deactivated, which counts as leaving the view) or unpaid (destroyed at once).
    static void FinalityDropCoin(DropCoin* coin, bool isSettlement);
};
