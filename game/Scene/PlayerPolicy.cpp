/*
 * Plays the housekeeping between two drops: each Step call reads the live game state, makes at
 * most one press or one pointer gesture, and reports whether it got something done. After the
 * tutorial and a look in the shop come chests, then the cheapest purchase, then closing windows,
 * and rune moves last. A drag spans several calls: Bin and MoveStrongest fill _move, and Step
 * hands over to Drag until _move.step is back at -1. Buttons are pressed through their click
 * events, but drags are injected mouse input, so a frame has to pass between steps.
 */
#include "Scene/PlayerPolicy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ChestManager.h"
#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerDustbin.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "PlayerDataManager.h"
#include "Scene/WindowPress.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "UI/GuideUI/GuideUI_1.h"
#include "UI/Chest_UIWindow.h"
#include "UI/Shop_UIWindow.h"
#include "UI/Upgrade_UIWindow.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"

namespace {

// Without a coin manager the purse counts as empty, so nothing with a price above zero is
// affordable.
std::int32_t Money() { return GoldCoinManager::Instance ? GoldCoinManager::Instance->GetValue() : 0; }

// How good a slot is for a strong rune: coins fall mostly near the drop column, and the upper band
// meets every coin before the pegs spread them. Smaller is better.
float SlotRank(const EffectTriggerSlot& slot, float dropX) {
    engine::Vector3 at = slot.transform()->position();
    // Distance decides and height only breaks near ties. With dropX 0, slots at (0.6, 1.6) and
    // (0.6, -0.44) rank 0.584 and 0.6044, so the upper one wins; a slot at x 1.8 stays behind
    // both.
    return std::abs(at.x - dropX) - 0.01f * at.y;
}

// One number that orders by rarity first and ID second, which holds while IDs stay below 1000:
// rarity value 2 with ID 7 gives 2007 and beats rarity value 1 with ID 24 at 1024.
std::int32_t Strength(const EffectTrigger& t) { return static_cast<std::int32_t>(t.Rarity) * 1000 + t.ID; }

}  // namespace

void PlayerPolicy::Say(const std::string& line) const {
    // Calling an empty std::function throws, so a policy without a listener has to skip the call.
    if (onStep) onStep(line);
}

// The order of the checks is the priority. A check that finds nothing to do falls through to the
// next, so the game state is judged afresh on every call and no plan is kept except a drag under
// way.
bool PlayerPolicy::Step() {
    // A started drag comes before everything else: another press between its frames would change
    // the board while the pointer is still down.
    if (_move.step >= 0) return Drag();
    if (GuideUI_1* guide = engine::FindObjectOfType<GuideUI_1>(); guide && guide->Tips) {
        // A new player reads the tutorial through first; its Next control is the way on.
        if (PressShown(guide->Tips->GetComponentInChildren<engine::Button>())) return true;
    }
    if (!_lookedInShop) {
        // A player looks in the shop first at every pause; opening it claims a new day's prices.
        _lookedInShop = true;
        // The shop stays open after this press. Later steps close it when a chest, an upgrade or
        // the end of the pause needs it out of the way.
        if (Shop_UIWindow* shop = _shop.get(); shop && !shop->IsRunning()) return PressShown(shop->open_Button.get());
    }
    if (OpenChests()) return true;
    std::int32_t price = 0;
    Buy what = Cheapest(price);
    // If the cheapest useful thing is too dear, so is everything else, and one comparison settles
    // the matter.
    if (what != Buy::None && price <= Money()) return Purchase(what);
    if (CloseAll()) return true;
    if (MoveStrongest()) return true;
    // The next pause between plays starts with a look in the shop again.
    _lookedInShop = false;
    return false;
}

// Picks the lowest price among the things still worth having. `price` means something only when
// the result is not None; the caller must test that first.
PlayerPolicy::Buy PlayerPolicy::Cheapest(std::int32_t& price) const {
    PlayerDataManager* data = PlayerDataManager::Instance();
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    ChestManager* chests = ChestManager::Instance();
    if (!data || !board || !chests) return Buy::None;
    Buy best = Buy::None;
    // The price is asked for only after `useful` holds, so a level already at its maximum is never
    // priced. The strict comparison lets the earlier candidate win a tie: at equal prices a chest
    // goes before an earn level.
    auto consider = [&](Buy what, bool useful, std::int32_t (PlayerDataManager::*cost)() const) {
        if (!useful) return;
        std::int32_t p = (data->*cost)();
        if (best == Buy::None || p < price) {
            best = what;
            price = p;
        }
    };
    // A chest is worth buying while its rune has a slot to go to, or a common or rare rune could make room.
    consider(Buy::Chest,
             (board->IsCanGetEffectTrigger() || Weakest() != nullptr) && chests->currentChestNumber() == 0 &&
                 data->currentChestLevel() < data->MaxChestLevel,
             &PlayerDataManager::GetPrice_ChestLevel);
    consider(Buy::Earn, data->currentEarnLevel() < data->MaxEarnLevel, &PlayerDataManager::GetPrice_EarnLevel);
    consider(Buy::Award, data->currentAwardLevel() < data->MaxAwardLevel, &PlayerDataManager::GetPrice_AwardLevel);
    consider(Buy::Capacity, data->currentCapacityLevel() < data->MaxCapacityLevel,
             &PlayerDataManager::GetPrice_CapacityLevel);
    return best;
}

// Works through the chests one press per call, choosing the press from which windows run and
// whether the board has room. False means chests need nothing now, or that a press or drag did not
// get through.
bool PlayerPolicy::OpenChests() {
    Chest_UIWindow* window = _chestWindow.get();
    BuyETReturn_UIWindow* reward = _chestReward.get();
    ChestManager* chests = ChestManager::Instance();
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!window || !reward || !chests || !board) return false;
    // The reward window is settled before anything else, and the step counts as used even if its
    // button does not take the press yet, so no purchase slips in while a rune waits to be kept.
    if (reward->IsRunning()) {
        if (EffectTrigger* rune = reward->rewardET.get()) {
            EffectTriggerSlot* slot = rune->slot.get();
            Say("kept rune " + std::to_string(rune->ID) + " in slot " + (slot ? slot->saveKey : "?"));
        }
        PressShown(reward->Retention_Button.get());
        return true;
    }
    // Windows are closed first, one per call, and only then does the drag start. Once the rune is
    // gone and the board has room, a later call passes this branch and opens the chest.
    if (chests->currentChestNumber() > 0 && !board->IsCanGetEffectTrigger()) {
        // A full board: the weakest common or rare rune goes to the dustbin to make room.
        if (window->IsRunning()) return PressShown(CloseButtonOf(window));
        if (_shop.get() && _shop.get()->IsRunning()) return PressShown(CloseButtonOf(_shop.get()));
        if (EffectTrigger* weakest = Weakest(); weakest && !_moveRefused) return Bin(weakest);
    }
    // Also reached with chests in hand when no rune may be binned or a drag was refused; the
    // chests then stay unopened and Step carries on.
    if (chests->currentChestNumber() <= 0 || !board->IsCanGetEffectTrigger()) {
        if (window->IsRunning()) return PressShown(CloseButtonOf(window));
        return false;
    }
    if (_shop.get() && _shop.get()->IsRunning()) return PressShown(CloseButtonOf(_shop.get()));
    if (!window->IsRunning()) return PressShown(window->open_Button.get());
    return PressShown(window->OpenET_Button.get());
}

// Takes up to three calls for one purchase: close the other window, open the right one, press the
// buy button. Step picks again before each call, so the choice has to come out the same for the
// sequence to finish.
bool PlayerPolicy::Purchase(Buy what) {
    Shop_UIWindow* shop = _shop.get();
    Upgrade_UIWindow* upgrade = _upgrade.get();
    PlayerDataManager* data = PlayerDataManager::Instance();
    ChestManager* chests = ChestManager::Instance();
    if (!shop || !upgrade || !data || !chests) return false;
    const bool inShop = what == Buy::Chest;
    // One window at a time, as on a phone.
    if (inShop && upgrade->IsRunning()) return PressShown(CloseButtonOf(upgrade));
    if (!inShop && shop->IsRunning()) return PressShown(CloseButtonOf(shop));
    UIWindow* window = inShop ? static_cast<UIWindow*>(shop) : upgrade;
    if (!window->IsRunning()) {
        engine::Button* open = inShop ? shop->open_Button.get() : upgrade->open_Button.get();
        if (PressShown(open)) return true;
        Say("the window's button does not show");
        return false;
    }
    // Money is read before the press because the drop in it is the only proof that the purchase
    // went through.
    std::int32_t before = Money();
    switch (what) {
        case Buy::Chest:
            PressShown(shop->Chest_Button.get());
            Say("bought chest: money " + std::to_string(Money()) + " chests " +
                std::to_string(chests->currentChestNumber()));
            break;
        case Buy::Earn:
            PressShown(upgrade->EarnLevel_Button.get());
            Say("bought earn level " + std::to_string(data->currentEarnLevel()) + ": money " + std::to_string(Money()));
            break;
        case Buy::Award:
            PressShown(upgrade->AwardLevel_Button.get());
            Say("bought award level " + std::to_string(data->currentAwardLevel()) + ": money " +
                std::to_string(Money()));
            break;
        case Buy::Capacity:
            PressShown(upgrade->CapacityLevel_Button.get());
            Say("bought capacity level " + std::to_string(data->currentCapacityLevel()) + ": money " +
                std::to_string(Money()));
            break;
        case Buy::None:
            break;
    }
    // A press that bought nothing would be pressed again forever.
    return Money() < before;
}

// Closes one running window per call. The reward window is not in the list because OpenChests
// deals with it earlier in the same step.
bool PlayerPolicy::CloseAll() {
    for (UIWindow* w : {static_cast<UIWindow*>(_shop.get()), static_cast<UIWindow*>(_upgrade.get()),
                        static_cast<UIWindow*>(_chestWindow.get())})
        if (w && w->IsRunning()) return PressShown(CloseButtonOf(w));
    return false;
}

// The pointer pressed on the rune, moved to the slot and released there, one frame a step (the
// desktop's gestures come from the mouse).
bool PlayerPolicy::Drag() {
    auto& input = engine::Runtime::Current().Get<engine::InputSystem>();
    const engine::Vector2 mid{(_move.from.x + _move.to.x) / 2, (_move.from.y + _move.to.y) / 2};
    // The post-increment makes each call play one stage: 0 presses, 1 and 2 move, 3 releases, 4
    // waits, and the sixth call falls to the default and checks the outcome below.
    switch (_move.step++) {
        case 0:
            input.InjectMouseButton(0, true, _move.from);
            return true;
        case 1:
            input.InjectMouseMove(mid);
            return true;
        case 2:
            input.InjectMouseMove(_move.to);
            return true;
        case 3:
            input.InjectMouseButton(0, false, _move.to);
            return true;
        case 4:
            // Injected input reaches the board at the next frame's start, after this frame's steps.
            return true;
        default:
            break;
    }
    // _binned tells the two kinds of drag apart: a bin drag has no target slot, so it must be
    // finished here before the slot check, which would call it a failure.
    if (_binned >= 0) {
        // The dustbin asks first; yes.
        TipWindow* tip = ShownTip();
        // Both markers are cleared before any return, so the next Step chooses anew whatever the
        // answer was.
        _move.step = -1;
        std::int32_t id = _binned;
        _binned = -1;
        if (!tip || !tip->Yes_Button) {
            _moveRefused = true;
            Say("could not bin a rune: the dustbin asked nothing");
            return false;
        }
        tip->Yes_Button->onClick.Invoke();
        Say("binned rune " + std::to_string(id));
        return true;
    }
    // The rune's own slot is the evidence. The references are read again because the rune or slot
    // may have gone during the frames of the drag.
    _move.step = -1;
    EffectTrigger* rune = _move.rune.get();
    EffectTriggerSlot* target = _move.target.get();
    if (!rune || !target || rune->slot.get() != target) {
        // A drag the board did not take is not tried again this run.
        _moveRefused = true;
        Say("could not move a rune: the board did not take the drag");
        return false;
    }
    Say("moved rune " + std::to_string(rune->ID) + " to slot " + target->saveKey);
    return true;
}

// Runes above Rare are never offered for the bin, so null can also mean that the board holds only
// better ones. Of equally strong runes the first in the list stays chosen.
EffectTrigger* PlayerPolicy::Weakest() const {
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board) return nullptr;
    EffectTrigger* weakest = nullptr;
    for (const auto& ref : board->effectTriggers)
        if (EffectTrigger* t = ref.get(); t && t->Rarity <= EffectTriggerRarity::Rare &&
                                           (!weakest || Strength(*t) < Strength(*weakest)))
            weakest = t;
    return weakest;
}

bool PlayerPolicy::Bin(EffectTrigger* rune) {
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    engine::Camera* cam = engine::Camera::main();
    if (!board || !cam || !board->dustbin) return false;
    engine::Vector3 from = cam->WorldToScreenPoint(rune->transform()->position());
    engine::Vector3 to = cam->WorldToScreenPoint(board->dustbin->transform()->position());
    // Both ends are fixed in screen pixels now and not updated during the drag. The null target
    // marks that no slot is involved.
    _move = {rune, nullptr, {from.x, from.y}, {to.x, to.y}, 0};
    // Set before Drag and used as the flag for a bin drag, with -1 meaning none, so it relies on
    // rune IDs not being negative.
    _binned = rune->ID;
    return Drag();
}

// Makes one move per call: the best free slot receives the strongest rune from the slots ranked
// behind it. After one refused drag it gives up for good, since nothing here clears _moveRefused.
bool PlayerPolicy::MoveStrongest() {
    if (_moveRefused) return false;
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    DropCoinManager* loop = DropCoinManager::Instance();
    engine::Camera* cam = engine::Camera::main();
    if (!board || !loop || !cam || loop->isDropStart()) return false;
    // Slots are ranked against the spawn point's x at this moment, or the board's centre line when
    // there is none.
    const float dropX = loop->spawnTrans ? loop->spawnTrans->position().x : 0.0f;
    std::vector<EffectTriggerSlot*> slots;
    for (const auto& s : board->slots)
        if (s) slots.push_back(s.get());
    std::sort(slots.begin(), slots.end(), [dropX](EffectTriggerSlot* a, EffectTriggerSlot* b) {
        return SlotRank(*a, dropX) < SlotRank(*b, dropX);
    });
    // The best free slot, and the strongest rune standing in a worse one.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Slots ranked ahead of the first free one are left alone. With ranks A filled, B free, C
        // holding strength 1024 and D holding 2007, D's rune goes to B.
        if (slots[i]->Effect()) continue;
        EffectTrigger* strongest = nullptr;
        for (std::size_t j = i + 1; j < slots.size(); ++j)
            if (EffectTrigger* t = slots[j]->Effect(); t && (!strongest || Strength(*t) > Strength(*strongest)))
                strongest = t;
        // No rune stands behind this slot, so none stands behind a later free slot either, and the
        // search can stop.
        if (!strongest) return false;
        EffectTriggerSlot* target = slots[i];
        engine::Vector3 from = cam->WorldToScreenPoint(strongest->transform()->position());
        engine::Vector3 to = cam->WorldToScreenPoint(target->transform()->position());
        _move = {strongest, target, {from.x, from.y}, {to.x, to.y}, 0};
        return Drag();
    }
    return false;
}
