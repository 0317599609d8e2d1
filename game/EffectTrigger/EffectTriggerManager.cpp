/*
 * Keeps three links in agreement: the board's trigger list, each trigger's slot and each slot's
 * Effect. Creation goes from the catalogue to the list and then into a slot, while destruction
 * undoes the slot link and the list entry before the object goes. A level switch clears the old
 * triggers, collects the new slots and lets each slot restore itself. Gestures arrive through
 * listeners registered in Start, and dragGO carries a drag from its begin to its end. References
 * can turn null, so the walks test each one before use.
 */
#include "EffectTrigger/EffectTriggerManager.h"

#include <algorithm>

#include "DropCoin/DropCoinManager.h"
#include "ETManualManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerDustbin.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "EffectTrigger/EffectTriggerTypeExtend.h"
#include "MyCommon/Input/GlobalTouchTrigger.h"
#include "MyCommon/Logger/CLogger.h"
#include "RewardManager.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/thread/MainThread.h"

using Common::CLogger;

void EffectTriggerManager::OnCloned(const engine::CloneMap& map) { CopiedFields().Remap(*this, map); }

void EffectTriggerManager::Start() {
    if (engine::Canvas* canvas = CanvasRoot.get()) canvasGroup = canvas->GetComponent<engine::CanvasGroup>();
    if (Common::GlobalTouchTrigger* touch = Common::GlobalTouchTrigger::Instance()) {
        touch_ = touch;
        touch->AddClickListener([this](engine::Vector3 p) { OnClick(p); });
        touch->AddDragBeginListener([this](engine::Vector3 p) { OnDragBegin(p); });
        touch->AddDragListener([this](engine::Vector3 p) { OnDrag(p); });
        touch->AddDragEndListener([this](engine::Vector3 p) { OnDragEnd(p); });
    }
    // The dustbin starts hidden and is switched on by a drag begin.
    ShowDustbin(false);
    if (DropCoinManager* loop = DropCoinManager::Instance()) {
        playLoop_ = loop;
        gameEndListener_ = loop->OnGameEnd.Subscribe([this] { OnGameEnd(); });
    }
}

void EffectTriggerManager::OnDestroy() {
    // Only what still exists is undone: during a quit the other managers may already be gone.
    if (Common::GlobalTouchTrigger* touch = touch_.get()) touch->RemoveTouchListener();
    // The listener captures this board, so it must not stay subscribed once the board is gone; the
    // id kept in Start identifies it.
    if (DropCoinManager* loop = playLoop_.get()) loop->OnGameEnd.Unsubscribe(gameEndListener_);
    touch_ = nullptr;
    playLoop_ = nullptr;
}

// ---- the board ----

void EffectTriggerManager::SwitchLevel(engine::GameObject* level) {
    dragGO = nullptr;
    // Must run before InitSlots, which replaces the slot list and restores triggers that this call
    // would otherwise destroy. Passing false keeps the saved keys and also skips the placing
    // request in DestroyEffectTrigger, so SwitchLevel makes that request itself at the end.
    ClearAllET(false);
    InitSlots(level);
    PlaceKeptRewardsSoon();
}

void EffectTriggerManager::PlaceKeptRewardsSoon() {
    // Several destructions before the callback runs share one posted call.
    if (placeKeptPending_) return;
    placeKeptPending_ = true;
    // Next frame: a caller that empties a slot may be about to fill it itself (a chest's upgrade
    // replaces its trigger in the same slot).
    engine::Ref<EffectTriggerManager> self(this);
    // Holds a reference instead of a bare this, because the board may be destroyed before the
    // callback runs. The flag is lowered before the placing, so a request made during it posts a
    // new call instead of being lost.
    engine::MainThread::Post([self] {
        EffectTriggerManager* board = self.get();
        if (!board) return;
        board->placeKeptPending_ = false;
        RewardManager::PlaceKeptRunes(*board);
    });
}

void EffectTriggerManager::ClearAllET(bool isDeleteKey) {
    // Walks a copy because DestroyEffectTrigger erases from effectTriggers, which would invalidate
    // the iterators. The newest triggers go first.
    std::vector<engine::Ref<EffectTrigger>> all = effectTriggers;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (EffectTrigger* t = it->get()) DestroyEffectTrigger(t, isDeleteKey);
    effectTriggers.clear();
}

void EffectTriggerManager::InitSlots(engine::GameObject* level) {
    slots.clear();
    // A null level leaves the board without slots, so GetEmptySlot then returns null.
    if (!level) return;
    for (EffectTriggerSlot* slot : level->GetComponentsInChildren<EffectTriggerSlot>(false))
        slots.emplace_back(slot);
    // A restore may add triggers, never slots; the copy keeps the walk simple.
    std::vector<engine::Ref<EffectTriggerSlot>> order = slots;
    for (auto& ref : order)
        if (EffectTriggerSlot* slot = ref.get()) slot->InitSlot();
}

EffectTriggerSlot* EffectTriggerManager::GetEmptySlot() const {
    for (const auto& ref : slots)
        if (EffectTriggerSlot* slot = ref.get(); slot && !slot->Effect()) return slot;
    return nullptr;
}

// Returns a snapshot of raw pointers: triggers created or destroyed later do not change it, so use
// it at once and don't store it.
std::vector<EffectTrigger*> EffectTriggerManager::GetEffectTriggers(EffectTriggerType type) const {
    std::vector<EffectTrigger*> out;
    for (const auto& ref : effectTriggers)
        if (EffectTrigger* t = ref.get(); t && EffectTriggerTypeExtend::IsContain(t->Type, type))
            out.push_back(t);
    return out;
}

std::vector<EffectTrigger*> EffectTriggerManager::GetEffectTriggers(EffectTriggerRarity rarity) const {
    std::vector<EffectTrigger*> out;
    for (const auto& ref : effectTriggers)
        if (EffectTrigger* t = ref.get(); t && t->Rarity == rarity) out.push_back(t);
    return out;
}

EffectTrigger* EffectTriggerManager::GetEffectTrigger(std::int32_t id, EffectTriggerSlot* slot) {
    if (!slot) {
        CLogger::LogError("GetEffectTrigger: no slot to put the trigger in");
        return nullptr;
    }
    // Refused outright: placing over a trigger would orphan it and overwrite its saved key.
    if (slot->Effect()) {
        CLogger::LogError("GetEffectTrigger：不能挤占有effect的EffectTriggerSlot");
        return nullptr;
    }
    // Created only after both checks, since creation already enters the trigger in the board's
    // list and a refusal must leave nothing behind.
    EffectTrigger* effect = CreateEffectTrigger(id);
    if (!effect) return nullptr;
    PutEffectInSlot(effect, slot, true);
    return effect;
}

EffectTrigger* EffectTriggerManager::GetEffectTrigger_RandomUnlock() {
    // The slot is looked for first, so a full board neither draws an id nor creates a trigger that
    // has nowhere to go.
    EffectTriggerSlot* slot = GetEmptySlot();
    if (!slot) return nullptr;
    EffectTrigger* effect = CreateEffectTrigger_RandomUnlock();
    if (!effect) return nullptr;
    PutEffectInSlot(effect, slot, true);
    return effect;
}

EffectTrigger* EffectTriggerManager::CreateEffectTrigger_RandomUnlock() {
    ETManualManager* manual = ETManualManager::Instance();
    if (!manual) {
        CLogger::LogError("CreateEffectTrigger_RandomUnlock: no unlock list");
        return nullptr;
    }
    return CreateEffectTrigger(manual->GetRandomUnlockID());
}

EffectTrigger* EffectTriggerManager::CreateEffectTrigger(std::int32_t id) {
    EffectTriggerListSO* list = EffectTriggerList.get();
    if (!list) {
        CLogger::LogError("CreateEffectTrigger: the board has no trigger catalogue");
        return nullptr;
    }
    EffectTrigger* effect = list->CreateEffectTrigger(id);
    if (!effect) return nullptr;
    InitEffectTrigger(effect);
    return effect;
}

// From here on GetEffectTriggers counts the trigger, even though it has no slot until
// PutEffectInSlot runs.
void EffectTriggerManager::InitEffectTrigger(EffectTrigger* effectTrigger) {
    effectTrigger->transform()->SetParent(transform(), true);
    effectTriggers.emplace_back(effectTrigger);
}

// Links trigger and slot in both directions, then snaps the trigger to the slot. With isNew false
// it is a move, and the old slot is emptied first; otherwise two slots would claim the same
// trigger. An occupied target changes nothing, and that includes the trigger's own slot, so
// callers pass an empty one.
void EffectTriggerManager::PutEffectInSlot(EffectTrigger* effect, EffectTriggerSlot* slot, bool isNew) {
    if (!effect || !slot) return;
    EffectTriggerSlot* old = effect->slot.get();
    if (!isNew && !old) CLogger::LogError("PutEffectInSlot：非新建的，EffectTrigger.slot不能为空");
    if (slot->Effect()) {
        CLogger::LogError("PutEffectInSlot：不能挤占有effect的EffectTriggerSlot");
        return;
    }
    if (!isNew && old) old->SetEffect(nullptr);
    effect->slot = slot;
    slot->SetEffect(effect);
    effect->transform()->SetPosition(slot->transform()->position());
}

void EffectTriggerManager::DestroyEffectTrigger(EffectTrigger* effect, bool isDeleteKey) {
    if (!effect) return;
    if (EffectTriggerSlot* slot = effect->slot.get()) {
        // Deleting the key is for a trigger that is gone for good; ClearSlot serves the level
        // switch, where the saved id has to survive for a later restore.
        if (isDeleteKey)
            slot->SetEffect(nullptr);
        else
            slot->ClearSlot();
    } else {
        CLogger::LogError("DestroyEffectTrigger：EffectTrigger.slot不能为空");
    }
    effect->slot = nullptr;
    // A drag in progress ends here for its trigger: later drag events find null and return.
    if (dragGO.get() == effect) dragGO = nullptr;
    // Drops this trigger and, in the same pass, references whose object no longer exists.
    effectTriggers.erase(
        std::remove_if(effectTriggers.begin(), effectTriggers.end(),
                       [effect](const engine::Ref<EffectTrigger>& r) { return r.get() == effect || !r; }),
        effectTriggers.end());
    engine::Destroy(effect->gameObject());
    // The slot is free by now, so a reward kept for a full board may take it in the posted call.
    if (isDeleteKey) PlaceKeptRewardsSoon();
}

void EffectTriggerManager::OnGameEnd() {
    // Walks a copy, so the loop does not depend on the list staying unchanged during the resets.
    std::vector<engine::Ref<EffectTrigger>> all = effectTriggers;
    for (auto& ref : all)
        if (EffectTrigger* t = ref.get()) t->ResetDataAllSO();
}

// ---- gestures ----

bool EffectTriggerManager::IsPlaying() const {
    DropCoinManager* loop = playLoop_.get();
    // Covers a play loop that was not there when Start ran. With no loop at all the answer is
    // false, and gestures stay enabled.
    if (!loop) loop = DropCoinManager::Instance();
    return loop && loop->isDropStart();
}

// On failure `world` is left unwritten, so callers must check the result before reading it. On
// success z is 0, which keeps dragged triggers in the board's plane.
bool EffectTriggerManager::ScreenToWorld(engine::Vector3 screen, engine::Vector3& world) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Debug::LogError("EffectTriggerManager: no main camera to place the touch");
        return false;
    }
    world = cam->ScreenToWorldPoint(screen);
    world.z = 0;
    return true;
}

EffectTrigger* EffectTriggerManager::TriggerAt(engine::Vector3 world) const {
    // Overlapping colliders (a slot, a peg, the trigger) answer in no set order: the first one that is
    // a trigger's own collider decides.
    for (engine::Collider2D* hit : engine::Physics2D::OverlapPointAll(engine::Vector2{world.x, world.y}))
        for (const auto& ref : effectTriggers)
            if (EffectTrigger* t = ref.get(); t && t->ownCollider.get() == hit) return t;
    return nullptr;
}

void EffectTriggerManager::OnClick(engine::Vector3 pos) {
    if (IsPlaying()) return;
    engine::Vector3 world;
    if (!ScreenToWorld(pos, world)) return;
    if (EffectTrigger* t = TriggerAt(world)) t->ShowInfoUI();
}

void EffectTriggerManager::OnDragBegin(engine::Vector3 pos) {
    // Play is checked only here; OnDrag and OnDragEnd go by dragGO alone.
    if (IsPlaying()) return;
    engine::Vector3 world;
    if (!ScreenToWorld(pos, world)) return;
    EffectTrigger* t = TriggerAt(world);
    if (!t) return;
    dragGO = t;
    t->transform()->SetAsLastSibling();
    if (t->effectRadius > 0) t->ShowEffectRange(true);
    SetInterfaceAlpha(0);
    ShowDustbin(true);
}

void EffectTriggerManager::OnDrag(engine::Vector3 pos) {
    EffectTrigger* t = dragGO.get();
    if (!t) return;
    engine::Vector3 world;
    if (ScreenToWorld(pos, world)) t->transform()->SetPosition(world);
}

void EffectTriggerManager::OnDragEnd(engine::Vector3 pos) {
    EffectTrigger* t = dragGO.get();
    if (!t) return;
    t->ShowEffectRange(false);
    engine::Vector3 p;
    if (ScreenToWorld(pos, p)) {
        // Compares squares, which avoids a root, and ignores z; the limit itself counts as within.
        // With a distance of 0.3, a drop off by 0.2 on both axes gives 0.08 against 0.09 and is
        // accepted, while 0.3 and 0.1 give 0.10 and are not.
        auto within = [&p](engine::Vector3 at, float distance) {
            float dx = at.x - p.x, dy = at.y - p.y;
            return dx * dx + dy * dy <= distance * distance;
        };
        EffectTriggerDustbin* bin = dustbin.get();
        // The dustbin is tested before the slots, so it wins where both are in reach.
        if (bin && within(bin->transform()->position(), minDustbinDistance)) {
            // Back in its slot at once; the answer comes later.
            BackToSlot(t);
            // Nothing below reads t again, so this call may do with the trigger as it likes.
            bin->TryClearEffectTrigger(t);
        } else {
            EffectTriggerSlot* target = nullptr;
            for (const auto& ref : slots) {
                EffectTriggerSlot* slot = ref.get();
                // The first empty slot in list order wins, not the nearest. The trigger's own slot
                // still holds it and never matches, so a drop close to home ends in BackToSlot.
                if (slot && !slot->Effect() && within(slot->transform()->position(), minSlotsDistance)) {
                    target = slot;
                    break;
                }
            }
            if (target)
                PutEffectInSlot(t, target, false);
            else
                BackToSlot(t);
        }
    } else {
        BackToSlot(t);
    }
    // Every path that had a trigger to drop comes through here, undoing what OnDragBegin set up.
    dragGO = nullptr;
    SetInterfaceAlpha(1);
    ShowDustbin(false);
}

// Changes only the position, because the slot link is kept throughout a drag. A trigger without a
// slot stays where it is.
void EffectTriggerManager::BackToSlot(EffectTrigger* effect) {
    if (EffectTriggerSlot* slot = effect->slot.get())
        effect->transform()->SetPosition(slot->transform()->position());
}

void EffectTriggerManager::ShowDustbin(bool show) {
    if (EffectTriggerDustbin* bin = dustbin.get()) bin->gameObject()->SetActive(show);
}

void EffectTriggerManager::SetInterfaceAlpha(float alpha) {
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        group->alpha = alpha;
        // An interface out of sight takes no presses either: a dragged rune follows the pointer over
        // where the bars were.
        group->blocksRaycasts = alpha > 0;
    }
}
