#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "EffectTrigger/EffectTriggerRarity.h"
#include "EffectTrigger/EffectTriggerType.h"
#include "MyCommon/MonoSingleton.h"
#include "engine/math/Vector.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

class DropCoinManager;
class EffectTrigger;
class EffectTriggerDustbin;
class EffectTriggerListSO;
class EffectTriggerSlot;
namespace Common {
class GlobalTouchTrigger;
}

// The board: the slots of the shown level and the triggers on them. It rebuilds the board from the
// slots' saved ids on a level switch, creates, places, moves and destroys triggers, resets them after
// every play, and turns the touch gestures into the info window (a click) and drags between slots or
// into the dustbin.
class EffectTriggerManager : public Common::MonoSingleton<EffectTriggerManager> {
    ZORBEL_COMPONENT(EffectTriggerManager)
  public:
    static constexpr const char* FullName() { return "EffectTriggerManager"; }

    EffectTriggerManager() = default;
    // What a copy takes from its template; the object references among them are remapped. The drag,
    // the triggers and the slots are the board's live state, which a copy rebuilds on its level switch.
    static constexpr auto CopiedFields() {
        return engine::Fields(&EffectTriggerManager::CanvasRoot, &EffectTriggerManager::minSlotsDistance,
                              &EffectTriggerManager::EffectTriggerList, &EffectTriggerManager::dustbin,
                              &EffectTriggerManager::minDustbinDistance);
    }
    EffectTriggerManager(const EffectTriggerManager& o) : Common::MonoSingleton<EffectTriggerManager>(o) {
        CopiedFields().Copy(*this, o);
    }
    void OnCloned(const engine::CloneMap& map) override;

    // Editor data.
    engine::Ref<engine::Canvas> CanvasRoot;  // the main interface, hidden while a trigger is dragged
    float minSlotsDistance = 0.3f;           // a drop this close to an empty slot goes into it
    std::shared_ptr<EffectTriggerListSO> EffectTriggerList;
    engine::Ref<EffectTriggerDustbin> dustbin;  // shown only while a trigger is dragged
    float minDustbinDistance = 0.45f;           // a drop this close to the dustbin asks to destroy

    // The trigger (not its object) being dragged, between a drag begin and its end.
    engine::Ref<EffectTrigger> dragGO;
    // The triggers on the board, in creation order.
    std::vector<engine::Ref<EffectTrigger>> effectTriggers;
    // The slots of the shown level, in its hierarchy order.
    std::vector<engine::Ref<EffectTriggerSlot>> slots;

    // Drops the board's triggers (their keys stay) and restores the slots found under `level`.
    void SwitchLevel(engine::GameObject* level);

    // The first slot, in list order, that holds no trigger; null when all do.
    EffectTriggerSlot* GetEmptySlot() const;
    bool IsCanGetEffectTrigger() const { return GetEmptySlot() != nullptr; }

    // The placed triggers whose Type shares a bit with `type`, in list order (0 gives none).
    std::vector<EffectTrigger*> GetEffectTriggers(EffectTriggerType type) const;
    // The placed triggers of exactly this rarity, in list order.
    std::vector<EffectTrigger*> GetEffectTriggers(EffectTriggerRarity rarity) const;

    // A new trigger of catalogue id `id` in `slot`, its key saved. Null, with an error and nothing
    // changed, when the slot already holds a trigger or the id is not in the catalogue.
    EffectTrigger* GetEffectTrigger(std::int32_t id, EffectTriggerSlot* slot);
    // Makes a new trigger, of a random unlocked id, in the first empty slot; null on a full board.
    EffectTrigger* GetEffectTrigger_RandomUnlock();
    // Takes a trigger off the board and destroys it; `isDeleteKey` also deletes its slot's key.
    void DestroyEffectTrigger(EffectTrigger* effect, bool isDeleteKey = true);

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void ClearAllET(bool isDeleteKey);
    // Gives the trigger rewards kept for a full board the slots that are empty by the next frame.
    void PlaceKeptRewardsSoon();
    void InitSlots(engine::GameObject* level);
    void PutEffectInSlot(EffectTrigger* effect, EffectTriggerSlot* slot, bool isNew = false);
    void OnGameEnd();
    void InitEffectTrigger(EffectTrigger* effectTrigger);
    EffectTrigger* CreateEffectTrigger_RandomUnlock();
    EffectTrigger* CreateEffectTrigger(std::int32_t id);

    // Gestures, each with a screen position in pixels.
    void OnClick(engine::Vector3 pos);
    void OnDragBegin(engine::Vector3 pos);
    void OnDrag(engine::Vector3 pos);
    void OnDragEnd(engine::Vector3 pos);

    bool IsPlaying() const;
    bool ScreenToWorld(engine::Vector3 screen, engine::Vector3& world) const;
    // The first trigger whose own collider lies under the world point.
    EffectTrigger* TriggerAt(engine::Vector3 world) const;
    void ShowDustbin(bool show);
    void SetInterfaceAlpha(float alpha);
    void BackToSlot(EffectTrigger* effect);

    engine::Ref<engine::CanvasGroup> canvasGroup;
    // What this board registered with, to undo it when it goes.
    engine::Ref<Common::GlobalTouchTrigger> touch_;
    engine::Ref<DropCoinManager> playLoop_;
    std::uint64_t gameEndListener_ = 0;
    bool placeKeptPending_ = false;
};
