#pragma once
#include <cstdint>
#include <vector>

#include "engine/assets/DataAsset.h"

// The unlock thresholds as content ({"type": "ETManualData", ...}): play totals and the trigger id
// each one unlocks, and how many triggers the catalogue holds.
class ETManualData : public engine::DataAsset {
    ZORBEL_DATA_ASSET(ETManualData, "ETManualData")

  public:
    std::vector<int> UnlockLimit;
    std::vector<int> UnlockReward;
    std::int32_t catalogueSize = 0;

    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
