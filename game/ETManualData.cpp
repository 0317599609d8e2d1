/*
 * Reads the unlock thresholds from JSON and checks them, adding what is wrong to errors and
 * carrying on, so one pass can report several mistakes.
 */
#include "ETManualData.h"

#include <limits>
#include <string>

#include "engine/assets/DataFields.h"

void ETManualData::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::ReadArray(json, "UnlockLimit", UnlockLimit, errors);
    engine::data::ReadArray(json, "UnlockReward", UnlockReward, errors);
    int size = 0;
    // Has to be read before the reward ids are checked; while catalogueSize is 0 their upper bound
    // is skipped, and at 20 the ids 0 to 19 pass.
    if (engine::data::ReadInRange(json, "catalogueSize", size, 1, 1000, errors)) catalogueSize = size;
    engine::data::CheckLength(errors, "UnlockLimit", UnlockLimit.size(), 0, 1000);
    for (std::size_t i = 0; i < UnlockLimit.size(); ++i)
        engine::data::CheckRange(errors, "UnlockLimit[" + std::to_string(i) + "]", UnlockLimit[i], 0,
                                 std::numeric_limits<int>::max());
    // ETManualManager::GetUnlockNextET reads UnlockReward.at(i) for the index of a limit, which
    // throws if this list is shorter.
    if (UnlockReward.size() < UnlockLimit.size())
        errors.Add("UnlockReward", "needs an entry for every entry of UnlockLimit");
    for (std::size_t i = 0; i < UnlockReward.size(); ++i)
        if (UnlockReward[i] < 0 || (catalogueSize > 0 && UnlockReward[i] >= catalogueSize))
            errors.Add("UnlockReward[" + std::to_string(i) + "]", "is not a trigger id of the catalogue");
}
