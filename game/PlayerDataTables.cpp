#include "PlayerDataTables.h"

#include <string>

#include "engine/assets/DataFields.h"

namespace {

void ReadMax(const nlohmann::json& json, const char* field, std::int32_t& out, engine::DataErrors& errors) {
    int v = out;
    if (!engine::data::Read(json, field, v, errors, engine::Need::Optional)) return;
    if (v < 0) {
        errors.Add(field, "must not be negative");
        return;
    }
    out = v;
}

void ReadList(const nlohmann::json& json, const char* field, std::vector<int>& out,
              engine::DataErrors& errors) {
    if (!engine::data::ReadArray(json, field, out, errors, engine::Need::Optional)) return;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] < 0)
            errors.Add(std::string(field) + "[" + std::to_string(i) + "]", "must not be negative");
}

}  // namespace

void PlayerDataTables::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    ReadMax(json, "MaxAwardLevel", MaxAwardLevel, errors);
    ReadList(json, "nextPrices_AwardLevel", nextPrices_AwardLevel, errors);
    ReadMax(json, "MaxCapacityLevel", MaxCapacityLevel, errors);
    ReadList(json, "nextPrices_CapacityLevel", nextPrices_CapacityLevel, errors);
    ReadList(json, "capacityLevel", capacityLevel, errors);
    ReadMax(json, "MaxEarnLevel", MaxEarnLevel, errors);
    ReadList(json, "nextPrices_EarnLevel", nextPrices_EarnLevel, errors);
    ReadList(json, "earnLevel", earnLevel, errors);
    ReadMax(json, "MaxChestLevel", MaxChestLevel, errors);
    ReadList(json, "nextPrices_ChestLevel", nextPrices_ChestLevel, errors);
    ReadMax(json, "MaxChest10Level", MaxChest10Level, errors);
    ReadList(json, "nextPrices_Chest10Level", nextPrices_Chest10Level, errors);
    ReadMax(json, "MaxDropCoinLevel", MaxDropCoinLevel, errors);
    ReadList(json, "nextPrices_DropCoinLevel", nextPrices_DropCoinLevel, errors);
}
