/*
 * Matches a reward's name to a grant function, which passes the number on to the manager
 * concerned. A trigger id goes through more steps: it is checked against the catalogue, then
 * placed in an empty slot, or appended to a comma-separated list in the save when there is none.
 * PlaceKeptRunes later takes ids from the front of that list. Both paths read the list with
 * KeptRunes and write it back whole with SaveKeptRunes, so an entry refused while reading is gone
 * after the next write.
 */
#include "RewardManager.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "ChestManager.h"
#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "ETManualManager.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "TipsManager.h"
#include "UI/TipWindow.h"

using Common::CLogger;

namespace {

// The grant pointer returns void, so _AddEffectTrigger, which returns the new trigger, is wrapped
// in captureless lambdas that drop its result.
struct Row {
    std::string_view name;
    void (*grant)(std::int32_t);
};

// Shared by new and kept rewards, so both also unlock the id in the manual. It checks nothing
// itself: the caller must pass a catalogue id and a slot it has just found empty.
EffectTrigger* Place(EffectTriggerManager& board, std::int32_t id, EffectTriggerSlot* slot) {
    EffectTrigger* effect = board.GetEffectTrigger(id, slot);
    if (ETManualManager* manual = ETManualManager::Instance()) manual->UnlockIDs({id});
    return effect;
}

// One tip for a reply that brings several triggers to a full board.
void TipOnce(const std::string& message) {
    TipsManager* tips = TipsManager::Instance.get();
    if (!tips) return;
    // Only a running tip with exactly this text holds the new one back; once it has closed, the
    // same message shows again.
    for (const auto& ref : tips->uiTips)
        if (TipWindow* tip = ref.get();
            tip && tip->IsRunning() && tip->message_Text && tip->message_Text->text == message)
            return;
    tips->ShowTip(message);
}

}  // namespace

void RewardManager::ClaimReward(const RewardData& data) {
    // Exact names, letter case included.
    static const Row table[] = {
        {"Zorbel", &RewardManager::_AddDropCoin},
        {"DropCoin", &RewardManager::_AddDropCoin},
        {"EffectTrigger", [](std::int32_t id) { _AddEffectTrigger(id); }},
        {"Rune", [](std::int32_t id) { _AddEffectTrigger(id); }},
        {"ETChest", &RewardManager::_AddETChest},
        {"RuneChest", &RewardManager::_AddETChest},
        {"Money", &RewardManager::_AddMoney},
    };
    for (const Row& row : table)
        if (row.name == data.name) {
            row.grant(data.number);
            return;
        }
    // Reached only when no row matched: the record is logged and nothing is granted.
    CLogger::LogError(data.name + " : " + std::to_string(data.number));
}

void RewardManager::_AddDropCoin(std::int32_t rewardCount) {
    if (DropCoinManager* loop = DropCoinManager::Instance())
        loop->AddDropCoin(rewardCount);
    else
        CLogger::LogError("RewardManager: no drop-coin stock for " + std::to_string(rewardCount) +
                          " drop coins");
}

EffectTrigger* RewardManager::_AddEffectTrigger(std::int32_t id) {
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board) {
        CLogger::LogError("RewardManager: no board for trigger " + std::to_string(id));
        return nullptr;
    }
    // The id comes from outside: one the catalogue does not hold must neither be placed nor unlocked.
    const EffectTriggerListSO* list = board->EffectTriggerList.get();
    // Checked before looking for a slot, so a refused id can't enter the kept list either.
    if (!list || !list->IsValidID(id)) {
        CLogger::LogError("RewardManager: refused trigger id " + std::to_string(id) +
                          " (not in the catalogue)");
        return nullptr;
    }
    EffectTriggerSlot* slot = board->GetEmptySlot();
    if (!slot) {
        // The new id goes behind those already waiting: "7,12" with 5 added is saved as "7,12,5".
        // Equal ids are not merged, since each stands for its own reward.
        std::vector<std::int32_t> kept = KeptRunes(*board);
        kept.push_back(id);
        SaveKeptRunes(kept);
        CLogger::LogWarn("RewardManager: no empty slot for trigger " + std::to_string(id) +
                         "; it is kept for the next slot that empties");
        TipOnce(Common::LanguageManager::GetStringByKey(tips_RuneKept));
        return nullptr;
    }
    return Place(*board, id, slot);
}

void RewardManager::PlaceKeptRunes(EffectTriggerManager& board) {
    // Without its catalogue the board can check no id: the list waits untouched.
    if (!board.EffectTriggerList || !Common::PlayerPrefsExtend::HasKey(saveKey_KeptRunes)) return;
    std::vector<std::int32_t> kept = KeptRunes(board);
    std::size_t placed = 0;
    // After the loop, placed is the number of ids that found a slot. With three kept and two empty
    // slots it ends at 2, the first two are erased and the third stays saved.
    for (; placed < kept.size(); ++placed) {
        EffectTriggerSlot* slot = board.GetEmptySlot();
        if (!slot) break;
        Place(board, kept[placed], slot);
        CLogger::Log("RewardManager: the kept trigger " + std::to_string(kept[placed]) +
                     " is placed in slot " + slot->saveKey);
    }
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(placed));
    SaveKeptRunes(kept);
}

// Callers make sure there is a catalogue first: without one every entry would be refused, and the
// following save would lose them all.
std::vector<std::int32_t> RewardManager::KeptRunes(const EffectTriggerManager& board) {
    const std::string text = Common::PlayerPrefsExtend::GetString(saveKey_KeptRunes);
    const EffectTriggerListSO* list = board.EffectTriggerList.get();
    std::vector<std::int32_t> ids;
    for (std::size_t from = 0; from < text.size();) {
        // find gives npos after the last comma, so min ends the last entry at the text's end. For
        // "7,12" the entries are 0..1 and 2..4; from then becomes 5 and the loop stops.
        std::size_t comma = std::min(text.find(',', from), text.size());
        std::int32_t id = -1;
        // The whole entry must be a number: "12x" stops short of the comma, and an empty or
        // overflowing entry sets ec, so each is refused.
        auto [end, ec] = std::from_chars(text.data() + from, text.data() + comma, id);
        // The save is outside input: only ids the catalogue holds are placed.
        if (ec == std::errc() && end == text.data() + comma && list && list->IsValidID(id))
            ids.push_back(id);
        else
            CLogger::LogError("RewardManager: refused the kept trigger \"" + text.substr(from, comma - from) +
                              "\"");
        from = comma + 1;
    }
    return ids;
}

void RewardManager::SaveKeptRunes(const std::vector<std::int32_t>& ids) {
    // An empty list removes the key, which lets PlaceKeptRunes return early at its HasKey check.
    if (ids.empty()) {
        Common::PlayerPrefsExtend::DeleteKey(saveKey_KeptRunes);
        return;
    }
    std::string text;
    for (std::int32_t id : ids) {
        if (!text.empty()) text += ',';
        text += std::to_string(id);
    }
    Common::PlayerPrefsExtend::SaveString(saveKey_KeptRunes, text);
}

void RewardManager::_AddETChest(std::int32_t rewardCount) {
    if (ChestManager* chests = ChestManager::Instance()) chests->AddChest(rewardCount);
}

void RewardManager::_AddMoney(std::int32_t rewardCount) {
    if (GoldCoinManager* money = GoldCoinManager::Instance.get())
        money->Add(rewardCount);
    else
        CLogger::LogError("RewardManager: no money to add " + std::to_string(rewardCount) + " to");
}
