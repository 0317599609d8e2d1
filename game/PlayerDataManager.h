#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "MyCommon/MonoSingleton.h"
#include "PlayerDataTables.h"

namespace platform {
class IntervalReward;
struct ClaimResult;
}  // namespace platform

// The player's three upgrade levels and three daily purchase counts, each clamped to 0..its maximum
// and saved on every change, with their prices and what the capacity and earn levels give. The
// purchase counts go back to 0 when the daily reward package grants a new day.
class PlayerDataManager : public Common::MonoSingleton<PlayerDataManager>, public PlayerDataFields {
    ZORBEL_COMPONENT(PlayerDataManager)

  public:
    static constexpr std::string_view FullName() { return "PlayerDataManager"; }
    static constexpr const char* saveKey_AwardLevel = "AwardLeve_PlayerDataManager";
    static constexpr const char* saveKey_CapacityLevel = "CapacityLevel_PlayerDataManager";
    static constexpr const char* saveKey_EarnLevel = "EarnLevel_PlayerDataManager";
    static constexpr const char* saveKey_ChestPrice = "ChestPrice_PlayerDataManager";
    static constexpr const char* saveKey_Chest10Price = "Chest10Price_PlayerDataManager";
    static constexpr const char* saveKey_DropCoinPrice = "DropCoinPrice_PlayerDataManager";
    // Content applied at set-up when the scene wired no tables of its own.
    static constexpr const char* tablesKey = "progression/PlayerDataManager.json";
    static constexpr const char* dailyRefreshKey = "rewards/DailyRefresh.json";

    PlayerDataManager();
    PlayerDataManager(const PlayerDataManager& o);

    // The daily reward; loaded from content at set-up when the scene wires none.
    std::shared_ptr<platform::IntervalReward> dailyRefresh;
    // Tables wired by the scene in place of the content file.
    bool tablesWired = false;

    void Init() override;

    // Takes the tables' values (maxima and lists).
    void ApplyTables(const PlayerDataTables& tables);

    std::int32_t currentAwardLevel() const { return _currentAwardLevel; }
    void currentAwardLevel(std::int32_t v) { SetCurrentAwardLevel(v); }
    std::int32_t currentCapacityLevel() const { return _currentCapacityLevel; }
    void currentCapacityLevel(std::int32_t v) { SetCurrentCapacityLevel(v); }
    std::int32_t currentEarnLevel() const { return _currentEarnLevel; }
    void currentEarnLevel(std::int32_t v) { SetCurrentEarnLevel(v); }
    std::int32_t currentChestLevel() const { return _currentChestLevel; }
    void currentChestLevel(std::int32_t v) { SetCurrentChestLevel(v); }
    std::int32_t currentChest10Level() const { return _currentChest10Level; }
    void currentChest10Level(std::int32_t v) { SetCurrentChest10Level(v); }
    std::int32_t currentDropCoinLevel() const { return _currentDropCoinLevel; }
    void currentDropCoinLevel(std::int32_t v) { SetCurrentDropCoinLevel(v); }

    // The price list's entry at the current counter; std::out_of_range when the list is too short
    // (a content error: the windows ask only below the maximum).
    std::int32_t GetPrice_AwardLevel() const { return nextPrices_AwardLevel.at(Index(_currentAwardLevel)); }
    std::int32_t GetPrice_CapacityLevel() const {
        return nextPrices_CapacityLevel.at(Index(_currentCapacityLevel));
    }
    std::int32_t GetPrice_EarnLevel() const { return nextPrices_EarnLevel.at(Index(_currentEarnLevel)); }
    std::int32_t GetPrice_ChestLevel() const { return nextPrices_ChestLevel.at(Index(_currentChestLevel)); }
    std::int32_t GetPrice_Chest10Level() const {
        return nextPrices_Chest10Level.at(Index(_currentChest10Level));
    }
    std::int32_t GetPrice_DropCoinLevel() const {
        return nextPrices_DropCoinLevel.at(Index(_currentDropCoinLevel));
    }
    std::int32_t GetDropCoinCapacity() const { return capacityLevel.at(Index(_currentCapacityLevel)); }
    std::int32_t GetDropCoinEarn() const { return earnLevel.at(Index(_currentEarnLevel)); }

    // Asks the daily package for a new day; the shop asks again each time it opens.
    void TryDailyRefresh();

  private:
    static std::size_t Index(std::int32_t v) { return static_cast<std::size_t>(v); }
    static std::int32_t ClampTo(std::int32_t v, std::int32_t max);
    // Every counter's setter: clamped to 0..max and saved.
    static void SetCounter(std::int32_t& counter, std::int32_t max, const char* saveKey, std::int32_t v);
    void SetCurrentAwardLevel(std::int32_t v);
    void SetCurrentCapacityLevel(std::int32_t v);
    void SetCurrentEarnLevel(std::int32_t v);
    void SetCurrentChestLevel(std::int32_t v);
    void SetCurrentChest10Level(std::int32_t v);
    void SetCurrentDropCoinLevel(std::int32_t v);
    void _DailyRefresh(const platform::ClaimResult& callback);

    std::int32_t _currentAwardLevel = 0;
    std::int32_t _currentCapacityLevel = 0;
    std::int32_t _currentEarnLevel = 0;
    std::int32_t _currentChestLevel = 0;
    std::int32_t _currentChest10Level = 0;
    std::int32_t _currentDropCoinLevel = 0;
};
