#pragma once
#include <cstdint>
#include <vector>

#include "engine/assets/DataAsset.h"

// The progression and price tables as content ({"type": "PlayerDataTables", ...}), with the field
// names of PlayerDataManager. Fields left out keep the manager's defaults.
class PlayerDataTables : public engine::DataAsset {
    ZORBEL_DATA_ASSET(PlayerDataTables, "PlayerDataTables")

  public:
    std::int32_t MaxAwardLevel = 10;
    std::vector<int> nextPrices_AwardLevel;
    std::int32_t MaxCapacityLevel = 4;
    std::vector<int> nextPrices_CapacityLevel;
    std::vector<int> capacityLevel;
    std::int32_t MaxEarnLevel = 20;
    std::vector<int> nextPrices_EarnLevel;
    std::vector<int> earnLevel;
    std::int32_t MaxChestLevel = 10;
    std::vector<int> nextPrices_ChestLevel;
    std::int32_t MaxChest10Level = 10;
    std::vector<int> nextPrices_Chest10Level;
    std::int32_t MaxDropCoinLevel = 10;
    std::vector<int> nextPrices_DropCoinLevel;

    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
