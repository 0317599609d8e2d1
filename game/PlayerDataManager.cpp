/*
 * Keeps six saved counters and the price tables they index. Set-up settles the tables first, then
 * passes each saved counter through its setter, which clamps it to its maximum, stores it and
 * writes it back. Later changes take the same path, so memory and the saved value agree. A daily
 * claim, tried one second after set-up and again on request, runs a callback that puts the three
 * purchase counts back to 0; the three upgrade levels are left alone.
 */
#include "PlayerDataManager.h"

#include <string>

#include "DropCoin/DropCoinManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "PlayerDataTables.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/log/Debug.h"
#include "platform/IntervalReward.h"

using Common::PlayerPrefsExtend;

// Ten prices each, one for every count from 0 to 9 under the default maximum of 10. A count of 10
// has no entry, so its price must not be asked for.
PlayerDataManager::PlayerDataManager()
    : nextPrices_ChestLevel{10, 50, 100, 200, 400, 800, 1000, 1000, 1000, 1000},
      nextPrices_Chest10Level{10000, 10000, 10000, 10000, 10000, 20000, 20000, 20000, 20000, 20000},
      nextPrices_DropCoinLevel{100, 500, 1000, 5000, 10000, 10000, 10000, 10000, 10000, 10000} {}

// The six counters are not copied: they start at 0 in the copy until its own Init loads them.
// dailyRefresh is a shared pointer, so both objects use the same reward.
PlayerDataManager::PlayerDataManager(const PlayerDataManager& o)
    : Common::MonoSingleton<PlayerDataManager>(o),
      MaxAwardLevel(o.MaxAwardLevel),
      nextPrices_AwardLevel(o.nextPrices_AwardLevel),
      MaxCapacityLevel(o.MaxCapacityLevel),
      nextPrices_CapacityLevel(o.nextPrices_CapacityLevel),
      capacityLevel(o.capacityLevel),
      MaxEarnLevel(o.MaxEarnLevel),
      nextPrices_EarnLevel(o.nextPrices_EarnLevel),
      earnLevel(o.earnLevel),
      MaxChestLevel(o.MaxChestLevel),
      nextPrices_ChestLevel(o.nextPrices_ChestLevel),
      MaxChest10Level(o.MaxChest10Level),
      nextPrices_Chest10Level(o.nextPrices_Chest10Level),
      MaxDropCoinLevel(o.MaxDropCoinLevel),
      nextPrices_DropCoinLevel(o.nextPrices_DropCoinLevel),
      dailyRefresh(o.dailyRefresh),
      tablesWired(o.tablesWired) {}

void PlayerDataManager::ApplyTables(const PlayerDataTables& t) {
    MaxAwardLevel = t.MaxAwardLevel;
    MaxCapacityLevel = t.MaxCapacityLevel;
    MaxEarnLevel = t.MaxEarnLevel;
    MaxChestLevel = t.MaxChestLevel;
    MaxChest10Level = t.MaxChest10Level;
    MaxDropCoinLevel = t.MaxDropCoinLevel;
    // An empty list replaces nothing. With MaxChestLevel set to 5 and no chest list, the built-in
    // ten prices remain and the first five are used.
    if (!t.nextPrices_AwardLevel.empty()) nextPrices_AwardLevel = t.nextPrices_AwardLevel;
    if (!t.nextPrices_CapacityLevel.empty()) nextPrices_CapacityLevel = t.nextPrices_CapacityLevel;
    if (!t.capacityLevel.empty()) capacityLevel = t.capacityLevel;
    if (!t.nextPrices_EarnLevel.empty()) nextPrices_EarnLevel = t.nextPrices_EarnLevel;
    if (!t.earnLevel.empty()) earnLevel = t.earnLevel;
    if (!t.nextPrices_ChestLevel.empty()) nextPrices_ChestLevel = t.nextPrices_ChestLevel;
    if (!t.nextPrices_Chest10Level.empty()) nextPrices_Chest10Level = t.nextPrices_Chest10Level;
    if (!t.nextPrices_DropCoinLevel.empty()) nextPrices_DropCoinLevel = t.nextPrices_DropCoinLevel;
}

void PlayerDataManager::Init() {
    Common::MonoSingleton<PlayerDataManager>::Init();
    if (!tablesWired) {
        auto tables = engine::AssetDatabase::Current().Load<PlayerDataTables>(tablesKey);
        if (tables) ApplyTables(*tables);
    }
    if (!dailyRefresh) {
        auto handle = engine::AssetDatabase::Current().Load<platform::IntervalReward>(dailyRefreshKey);
        // A copy of its own: the package keeps its running state in the asset.
        if (handle) {
            // release() hands the clone to the shared pointer, which then owns it; the cast relies
            // on a clone having the type of its source.
            std::unique_ptr<engine::DataAsset> copy = handle->Clone();
            dailyRefresh.reset(static_cast<platform::IntervalReward*>(copy.release()));
        }
    }
    // The maxima must be final by now, since a setter saves what it clamps: a saved earn level of
    // 25 under a content maximum of 30 would, if read earlier, be cut to the default 20 and stored
    // so.
    SetCurrentAwardLevel(PlayerPrefsExtend::GetInt(saveKey_AwardLevel, 0));
    SetCurrentCapacityLevel(PlayerPrefsExtend::GetInt(saveKey_CapacityLevel, 0));
    SetCurrentEarnLevel(PlayerPrefsExtend::GetInt(saveKey_EarnLevel, 0));
    // The delay lets the counts below load first, so old values do not overwrite the refresh.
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

void PlayerDataManager::SetCurrentAwardLevel(std::int32_t v) {
    _currentAwardLevel = ClampTo(v, MaxAwardLevel);
    PlayerPrefsExtend::SaveInt(saveKey_AwardLevel, _currentAwardLevel);
}

void PlayerDataManager::SetCurrentCapacityLevel(std::int32_t v) {
    _currentCapacityLevel = ClampTo(v, MaxCapacityLevel);
    PlayerPrefsExtend::SaveInt(saveKey_CapacityLevel, _currentCapacityLevel);
    // The stock label shows the capacity; the stock itself is capped at its next change.
    if (DropCoinManager* drop = DropCoinManager::Instance()) drop->RefreshShowDropCoinNumber();
}

void PlayerDataManager::SetCurrentEarnLevel(std::int32_t v) {
    _currentEarnLevel = ClampTo(v, MaxEarnLevel);
    PlayerPrefsExtend::SaveInt(saveKey_EarnLevel, _currentEarnLevel);
}

void PlayerDataManager::SetCurrentChestLevel(std::int32_t v) {
    _currentChestLevel = ClampTo(v, MaxChestLevel);
    PlayerPrefsExtend::SaveInt(saveKey_ChestPrice, _currentChestLevel);
}

void PlayerDataManager::SetCurrentChest10Level(std::int32_t v) {
    _currentChest10Level = ClampTo(v, MaxChest10Level);
    PlayerPrefsExtend::SaveInt(saveKey_Chest10Price, _currentChest10Level);
}

void PlayerDataManager::SetCurrentDropCoinLevel(std::int32_t v) {
    _currentDropCoinLevel = ClampTo(v, MaxDropCoinLevel);
    PlayerPrefsExtend::SaveInt(saveKey_DropCoinPrice, _currentDropCoinLevel);
}

void PlayerDataManager::TryDailyRefresh() {
    engine::Debug::Log("TryDailyRefresh：尝试每日刷新");
    if (!dailyRefresh) {
        engine::Debug::LogError("TryDailyRefresh: no daily reward is set up");
        return;
    }
    // The callback holds a bare this, so the manager has to outlive the claim.
    dailyRefresh->ClaimOnComplete("TryDailyRefresh",
                                  [this](const platform::ClaimResult& result) { _DailyRefresh(result); });
}

void PlayerDataManager::_DailyRefresh(const platform::ClaimResult&) {
    engine::Debug::Log("_DailyRefresh：刷新价格等数据");
    // Each setter also saves, so the reset survives a restart. A chest count of 10 becomes 0, and
    // the built-in price is 10 again.
    SetCurrentChestLevel(0);
    SetCurrentChest10Level(0);
    SetCurrentDropCoinLevel(0);
}
