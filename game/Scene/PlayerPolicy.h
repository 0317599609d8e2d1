#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "Scene/KeptObject.h"

class BuyETReturn_UIWindow;
class Chest_UIWindow;
class Shop_UIWindow;
class Upgrade_UIWindow;

// What a player does between plays, one press a frame: opens the chests owned while the board has room
// and keeps every rune, buys the cheapest useful thing it can afford (a chest while a slot is free or a
// common or rare rune could make room for it in the dustbin, a higher earning, award or capacity level), and
// drags its strongest runes into the best free slots
// (those nearest the drop column, the upper band first). Every choice is made from the game's state, so
// a seeded run repeats itself.
class PlayerPolicy {
  public:
    // Hears every step, e.g. "bought chest: money 190 chests 1", "kept rune 7 in slot 0-0",
    // "bought earn level 2: money 150", "moved rune 24 to slot 0-1".
    std::function<void(const std::string&)> onStep;

    // Does one thing; false once there is nothing left to do before the next play (windows closed).
    bool Step();

  private:
    enum class Buy { None, Chest, Earn, Award, Capacity };
    Buy Cheapest(std::int32_t& price) const;
    bool OpenChests();
    bool MoveStrongest();
    bool Drag();
    // The weakest common or rare rune on the board, or none.
    EffectTrigger* Weakest() const;
    // Drags `rune` to the dustbin and answers yes.
    bool Bin(EffectTrigger* rune);
    bool Purchase(Buy what);
    bool CloseAll();
    void Say(const std::string& line) const;

    KeptObject<Shop_UIWindow> _shop;
    KeptObject<Upgrade_UIWindow> _upgrade;
    KeptObject<Chest_UIWindow> _chestWindow;
    KeptObject<BuyETReturn_UIWindow> _chestReward;
    struct Move {
        engine::Ref<EffectTrigger> rune;
        engine::Ref<EffectTriggerSlot> target;
        engine::Vector2 from, to;  // screen pixels
        std::int32_t step = -1;    // -1: no drag under way
    };
    Move _move;
    bool _moveRefused = false;
    bool _lookedInShop = false;
    std::int32_t _binned = -1;  // the id being dragged to the dustbin
};
