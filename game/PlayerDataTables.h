#pragma once
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/assets/DataAsset.h"

struct PlayerDataFields;
// One of the tables' fields: its name in content and where it lives.
template <class T>
struct PlayerDataField {
    const char* name;
    T PlayerDataFields::*member;
};

// The progression and price tables, as the manager holds them and as content gives them: declared
// here once, and listed once below for whatever reads, checks or takes them field by field.
struct PlayerDataFields {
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

    // Calls `visit` with each field (a PlayerDataField), in the order above.
    template <class Visit>
    static void ForEachField(Visit&& visit) {
        using F = PlayerDataFields;
        using Max = PlayerDataField<std::int32_t>;
        using List = PlayerDataField<std::vector<int>>;
        std::apply([&](auto... field) { (visit(field), ...); },
                   std::tuple{Max{"MaxAwardLevel", &F::MaxAwardLevel},
                              List{"nextPrices_AwardLevel", &F::nextPrices_AwardLevel},
                              Max{"MaxCapacityLevel", &F::MaxCapacityLevel},
                              List{"nextPrices_CapacityLevel", &F::nextPrices_CapacityLevel},
                              List{"capacityLevel", &F::capacityLevel},
                              Max{"MaxEarnLevel", &F::MaxEarnLevel},
                              List{"nextPrices_EarnLevel", &F::nextPrices_EarnLevel},
                              List{"earnLevel", &F::earnLevel},
                              Max{"MaxChestLevel", &F::MaxChestLevel},
                              List{"nextPrices_ChestLevel", &F::nextPrices_ChestLevel},
                              Max{"MaxChest10Level", &F::MaxChest10Level},
                              List{"nextPrices_Chest10Level", &F::nextPrices_Chest10Level},
                              Max{"MaxDropCoinLevel", &F::MaxDropCoinLevel},
                              List{"nextPrices_DropCoinLevel", &F::nextPrices_DropCoinLevel}});
    }
};

// The tables as content ({"type": "PlayerDataTables", ...}), with the field names of PlayerDataManager.
// Fields left out keep the manager's defaults.
class PlayerDataTables : public engine::DataAsset, public PlayerDataFields {
    ZORBEL_DATA_ASSET(PlayerDataTables, "PlayerDataTables")

  public:
    void FromJson(const nlohmann::json& json, engine::DataErrors& errors) override;
};
