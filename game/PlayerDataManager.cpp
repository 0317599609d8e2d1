/*
 * Keeps the player's upgrade levels and the purchase counts of the goods that are restocked daily,
 * each held between 0 and a maximum and written to the player preferences on every change. Init
 * first takes maxima and prices from a tables asset, then reads the saved numbers back through the
 * setters, so the limits must be in place before the loading starts. A second later it tries the
 * daily claim, whose callback sets the three purchase counts back to 0 and leaves the upgrade
 * levels alone.
 */
#include "PlayerDataManager.h"

#include <string>
#include <type_traits>

#include "DropCoin/DropCoinManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Debug.h"
#include "platform/IntervalReward.h"

using Common::PlayerPrefsExtend;

// Fallback prices: each list holds until ApplyTables brings a non-empty one for the same field.
PlayerDataManager::PlayerDataManager() {
    nextPrices_ChestLevel = {10, 50, 100, 200, 400, 800, 1000, 1000, 1000, 1000};
    nextPrices_Chest10Level = {10000, 10000, 10000, 10000, 10000, 20000, 20000, 20000, 20000, 20000};
    nextPrices_DropCoinLevel = {100, 500, 1000, 5000, 10000, 10000, 10000, 10000, 10000, 10000};
}

// Because tablesWired and dailyRefresh come along, Init on a copy does not load again what its
// template already had.
PlayerDataManager::PlayerDataManager(const PlayerDataManager& o)
    : Common::MonoSingleton<PlayerDataManager>(o),
      PlayerDataFields(o),
      dailyRefresh(o.dailyRefresh),
      tablesWired(o.tablesWired) {}

// Maxima are taken as they are; a list content left out keeps the manager's own.
void PlayerDataManager::ApplyTables(const PlayerDataTables& t) {
    ForEachField([&](auto field) {
        const auto& given = t.*field.member;
        // Only the list fields have empty(), so the test must be compiled for them alone. The
        // return ends the visit of this one field; the remaining fields are still applied.
        if constexpr (std::is_same_v<std::decay_t<decltype(given)>, std::vector<int>>)
            if (given.empty()) return;
        this->*field.member = given;
    });
}

void PlayerDataManager::Init() {
    Common::MonoSingleton<PlayerDataManager>::Init();
    if (!tablesWired) {
        // The values are copied out, so the handle may go at the end of the block. When the load
        // fails, the present maxima and prices stay.
        auto tables = engine::AssetDatabase::Current().Load<PlayerDataTables>(tablesKey);
        if (tables) ApplyTables(*tables);
    }
    if (!dailyRefresh) {
        auto handle = engine::AssetDatabase::Current().Load<platform::IntervalReward>(dailyRefreshKey);
        // A copy of its own: the package keeps its running state in the asset.
        if (handle) {
            std::unique_ptr<engine::DataAsset> copy = handle->Clone();
            // Ownership passes from the clone to dailyRefresh. The cast relies on a clone having
            // the type of its source.
            dailyRefresh.reset(static_cast<platform::IntervalReward*>(copy.release()));
        }
    }
    // Loading through the setter clamps and saves again: with a maximum of 10, a stored 12 becomes
    // 10 in the preferences too, and raising the maximum later does not bring the 12 back.
    SetCurrentAwardLevel(PlayerPrefsExtend::GetInt(saveKey_AwardLevel, 0));
    SetCurrentCapacityLevel(PlayerPrefsExtend::GetInt(saveKey_CapacityLevel, 0));
    SetCurrentEarnLevel(PlayerPrefsExtend::GetInt(saveKey_EarnLevel, 0));
    if (gameObject()->activeInHierarchy())
        Invoke([this] { TryDailyRefresh(); }, 1.0f);
    else
        engine::Debug::LogError("PlayerDataManager: inactive at set-up, the daily refresh is not scheduled");
    // Without a saved count every good starts sold out, until the first daily claim.
    SetCurrentChestLevel(PlayerPrefsExtend::GetInt(saveKey_ChestPrice, MaxChestLevel));
    SetCurrentChest10Level(PlayerPrefsExtend::GetInt(saveKey_Chest10Price, MaxChest10Level));
    SetCurrentDropCoinLevel(PlayerPrefsExtend::GetInt(saveKey_DropCoinPrice, MaxDropCoinLevel));
}

std::int32_t PlayerDataManager::ClampTo(std::int32_t v, std::int32_t max) {
    if (v < 0) return 0;
    if (v > max) return max;
    return v;
}

// Clamps before saving, so memory and preferences hold the same number.
void PlayerDataManager::SetCounter(std::int32_t& counter, std::int32_t max, const char* saveKey, std::int32_t v) {
    counter = ClampTo(v, max);
    PlayerPrefsExtend::SaveInt(saveKey, counter);
}

void PlayerDataManager::SetCurrentAwardLevel(std::int32_t v) {
    SetCounter(_currentAwardLevel, MaxAwardLevel, saveKey_AwardLevel, v);
}

void PlayerDataManager::SetCurrentCapacityLevel(std::int32_t v) {
    SetCounter(_currentCapacityLevel, MaxCapacityLevel, saveKey_CapacityLevel, v);
    // The model refreshes the stock label itself, since the label shows the capacity; the stock is
    // capped at its next change.
    if (DropCoinManager* drop = DropCoinManager::Instance()) drop->RefreshShowDropCoinNumber();
}

void PlayerDataManager::SetCurrentEarnLevel(std::int32_t v) {
    SetCounter(_currentEarnLevel, MaxEarnLevel, saveKey_EarnLevel, v);
}

void PlayerDataManager::SetCurrentChestLevel(std::int32_t v) {
    SetCounter(_currentChestLevel, MaxChestLevel, saveKey_ChestPrice, v);
}

void PlayerDataManager::SetCurrentChest10Level(std::int32_t v) {
    SetCounter(_currentChest10Level, MaxChest10Level, saveKey_Chest10Price, v);
}

void PlayerDataManager::SetCurrentDropCoinLevel(std::int32_t v) {
    SetCounter(_currentDropCoinLevel, MaxDropCoinLevel, saveKey_DropCoinPrice, v);
}

void PlayerDataManager::TryDailyRefresh() {
    engine::Debug::Log("TryDailyRefresh：尝试每日刷新");
    if (!dailyRefresh) {
        engine::Debug::LogError("TryDailyRefresh: no daily reward is set up");
        return;
    }
    dailyRefresh->ClaimOnComplete("TryDailyRefresh",
                                  [this](const platform::ClaimResult& result) { _DailyRefresh(result); });
}

// Does not look at the claim's result: being called is what restocks the goods. The zeros are
// saved at once and so survive a restart.
void PlayerDataManager::_DailyRefresh(const platform::ClaimResult&) {
    engine::Debug::Log("_DailyRefresh：刷新价格等数据");
    SetCurrentChestLevel(0);
    SetCurrentChest10Level(0);
    SetCurrentDropCoinLevel(0);
}
