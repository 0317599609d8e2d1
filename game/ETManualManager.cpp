/*
 * Keeps the list of unlocked trigger ids and matches play totals to the thresholds that unlock
 * more. Init settles the catalogue size first and parses the saved id text last, because IsKnownId
 * measures ids against that size. GetUnlockNextET picks an id without storing it; UnlockIDs adds
 * ids and saves. Saved ids outside the catalogue wait in a second list and are written back with
 * the rest.
 */
#include "ETManualManager.h"

#include "EffectTrigger/EffectTriggerListSO.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

#include "ETManualData.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Debug.h"
#include "engine/random/Random.h"

using Common::PlayerPrefsExtend;

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A 32-bit decimal with white space around it and an optional sign.
bool ParseId(std::string part, std::int64_t& out) {
    while (!part.empty() && IsSpace(part.back())) part.pop_back();
    std::size_t start = 0;
    while (start < part.size() && IsSpace(part[start])) ++start;
    part = part.substr(start);
    if (part.empty()) return false;
    // Index of the first digit, past a sign: " +7 " gives 7 and "-5" gives -5, while "+", "1 2"
    // and "99999999999" are refused.
    std::size_t digits = (part[0] == '+' || part[0] == '-') ? 1 : 0;
    if (digits == part.size()) return false;
    for (std::size_t i = digits; i < part.size(); ++i)
        if (part[i] < '0' || part[i] > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // reject a good number.
    errno = 0;
    long long v = std::strtoll(part.c_str(), nullptr, 10);
    if (errno == ERANGE || v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = v;
    return true;
}

}  // namespace

void ETManualManager::Init() {
    Common::MonoSingleton<ETManualManager>::Init();
    if (!dataWired) {
        auto data = engine::AssetDatabase::Current().Load<ETManualData>(dataKey);
        if (data) ApplyData(*data);
    }
    if (EffectTriggerList) catalogueSize = EffectTriggerList->Count();
    InitUnlock_IDs();
}

void ETManualManager::ApplyData(const ETManualData& data) {
    UnlockLimit = data.UnlockLimit;
    UnlockReward = data.UnlockReward;
    catalogueSize = data.catalogueSize;
}

bool ETManualManager::IsKnownId(std::int64_t id) const { return id >= 0 && id < catalogueSize; }

// With a catalogue of 19, the save "2,0,40" gives the unlocked ids 0 and 2 and puts 40 aside.
// Pieces that are empty or not a number are skipped.
void ETManualManager::InitUnlock_IDs() {
    _unlock_IDs.clear();
    _unknownSavedIDs.clear();
    std::string text = PlayerPrefsExtend::GetString(Save_UnlockIDs, InitUnlockIDs);
    std::size_t from = 0;
    while (true) {
        std::size_t comma = text.find(',', from);
        std::string part = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
        std::int64_t id = 0;
        if (ParseId(part, id)) {
            // The save is outside input: an id the catalogue does not hold would index past it.
            if (IsKnownId(id)) {
                _unlock_IDs.push_back(static_cast<int>(id));
            } else {
                _unknownSavedIDs.push_back(id);
                engine::Debug::LogError("ETManualManager: refused saved trigger id " + std::to_string(id) +
                                        " (the catalogue holds " + std::to_string(catalogueSize) + ")");
            }
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    std::sort(_unlock_IDs.begin(), _unlock_IDs.end());
}

void ETManualManager::SaveUnlockIDs() {
    std::sort(_unlock_IDs.begin(), _unlock_IDs.end());
    std::vector<std::int64_t> all(_unlock_IDs.begin(), _unlock_IDs.end());
    // Ids 0 and 2 with 40 set aside are saved as "0,2,40"; without this merge, the next unlock
    // would drop 40 from the save.
    all.insert(all.end(), _unknownSavedIDs.begin(), _unknownSavedIDs.end());
    std::sort(all.begin(), all.end());
    std::string text;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i) text += ',';
        text += std::to_string(all[i]);
    }
    PlayerPrefsExtend::SaveString(Save_UnlockIDs, text);
}

// Answers one id per call, the first in list order that is reached and still locked. With limits
// 50 and 100 and rewards 19 and 20, a total of 120 gives 19, and 20 once 19 is unlocked. A total
// equal to the limit is enough.
std::int32_t ETManualManager::GetUnlockNextET(std::int32_t Settlement) const {
    for (std::size_t i = 0; i < UnlockLimit.size(); ++i) {
        int r = UnlockReward.at(i);
        if (UnlockLimit[i] <= Settlement &&
            std::find(_unlock_IDs.begin(), _unlock_IDs.end(), r) == _unlock_IDs.end())
            return r;
    }
    return kNoUnlock;
}

void ETManualManager::UnlockIDs(const std::vector<int>& unlockIDs) {
    for (int id : unlockIDs) {
        if (!IsKnownId(id)) {
            engine::Debug::LogError("ETManualManager: refused to unlock trigger id " + std::to_string(id) +
                                    " (the catalogue holds " + std::to_string(catalogueSize) + ")");
            continue;
        }
        if (std::find(_unlock_IDs.begin(), _unlock_IDs.end(), id) == _unlock_IDs.end())
            _unlock_IDs.push_back(id);
    }
    // Restores the ascending order that push_back may have broken, and saves once for the whole
    // batch.
    SaveUnlockIDs();
}

std::int32_t ETManualManager::GetRandomUnlockID() const {
    // Checked first because an empty list has no index to draw; three ids have the indexes 0 to 2.
    if (_unlock_IDs.empty()) throw std::out_of_range("GetRandomUnlockID: no trigger is unlocked");
    return _unlock_IDs[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(_unlock_IDs.size())))];
}
