#include "PlayerDataTables.h"

#include <string>

#include "engine/assets/DataFields.h"

namespace {

// The highest level or daily count content may set; tables are at most one entry longer.
constexpr int kMaxLevel = 1000;

// The shop's price lists the manager has of its own when content gives none.
constexpr std::size_t kBuiltInShopPrices = 10;

// A table indexed by a counter up to `max`: `extra` 0 for prices (nothing is sold at the maximum),
// 1 for what each level gives (the maximum itself included). `builtIn` entries stand in for a table
// content leaves out.
void CheckTable(engine::DataErrors& errors, const char* field, const std::vector<int>& table, int max, int extra,
                std::size_t builtIn = 0) {
    auto need = static_cast<std::size_t>(max + extra);
    std::size_t length = table.empty() ? builtIn : table.size();
    engine::data::CheckLength(errors, field, length, need, static_cast<std::size_t>(kMaxLevel + 1));
}

void Read(const nlohmann::json& json, const char* field, std::int32_t& out, engine::DataErrors& errors) {
    int v = out;
    if (engine::data::ReadInRange(json, field, v, 0, kMaxLevel, errors, engine::Need::Optional)) out = v;
}

void Read(const nlohmann::json& json, const char* field, std::vector<int>& out, engine::DataErrors& errors) {
    if (!engine::data::ReadArray(json, field, out, errors, engine::Need::Optional)) return;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] < 0)
            errors.Add(std::string(field) + "[" + std::to_string(i) + "]", "must not be negative");
}

}  // namespace

void PlayerDataTables::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    ForEachField([&](auto field) { Read(json, field.name, this->*field.member, errors); });
    if (!errors.ok()) return;
    CheckTable(errors, "nextPrices_AwardLevel", nextPrices_AwardLevel, MaxAwardLevel, 0);
    CheckTable(errors, "nextPrices_CapacityLevel", nextPrices_CapacityLevel, MaxCapacityLevel, 0);
    CheckTable(errors, "capacityLevel", capacityLevel, MaxCapacityLevel, 1);
    CheckTable(errors, "nextPrices_EarnLevel", nextPrices_EarnLevel, MaxEarnLevel, 0);
    CheckTable(errors, "earnLevel", earnLevel, MaxEarnLevel, 1);
    CheckTable(errors, "nextPrices_ChestLevel", nextPrices_ChestLevel, MaxChestLevel, 0, kBuiltInShopPrices);
    CheckTable(errors, "nextPrices_Chest10Level", nextPrices_Chest10Level, MaxChest10Level, 0, kBuiltInShopPrices);
    CheckTable(errors, "nextPrices_DropCoinLevel", nextPrices_DropCoinLevel, MaxDropCoinLevel, 0, kBuiltInShopPrices);
}
