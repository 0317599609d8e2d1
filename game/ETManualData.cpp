#include "ETManualData.h"

#include "engine/assets/DataFields.h"

void ETManualData::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    engine::data::ReadArray(json, "UnlockLimit", UnlockLimit, errors);
    engine::data::ReadArray(json, "UnlockReward", UnlockReward, errors);
    int size = 0;
    if (engine::data::Read(json, "catalogueSize", size, errors)) {
        if (size <= 0) errors.Add("catalogueSize", "must be above 0");
        catalogueSize = size;
    }
    if (UnlockReward.size() < UnlockLimit.size())
        errors.Add("UnlockReward", "needs an entry for every entry of UnlockLimit");
    for (std::size_t i = 0; i < UnlockReward.size(); ++i)
        if (UnlockReward[i] < 0 || (catalogueSize > 0 && UnlockReward[i] >= catalogueSize))
            errors.Add("UnlockReward[" + std::to_string(i) + "]", "is not a trigger id of the catalogue");
}
