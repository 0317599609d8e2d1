#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "MyCommon/MonoSingleton.h"

class ETManualData;
class EffectTriggerListSO;

// The unlocked triggers (ascending catalogue ids, saved as "0,1,2") and the unlock thresholds: a play
// whose total reaches UnlockLimit[i] unlocks UnlockReward[i]. The list only grows.
class ETManualManager : public Common::MonoSingleton<ETManualManager> {
    ZORBEL_COMPONENT(ETManualManager)

  public:
    static constexpr std::string_view FullName() { return "ETManualManager"; }
    static constexpr const char* Save_UnlockIDs = "UnlockIDs_ETManualManager";
    static constexpr const char* InitUnlockIDs = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18";
    static constexpr const char* dataKey = "progression/ETManualManager.json";
    static constexpr std::int32_t kNoUnlock = -999;

    ETManualManager() = default;
    ETManualManager(const ETManualManager& o)
        : Common::MonoSingleton<ETManualManager>(o),
          UnlockLimit(o.UnlockLimit),
          UnlockReward(o.UnlockReward),
          catalogueSize(o.catalogueSize),
          dataWired(o.dataWired),
          EffectTriggerList(o.EffectTriggerList) {}

    std::vector<int> UnlockLimit;
    std::vector<int> UnlockReward;
    // Ids at or past this are refused wherever they come from outside (saves, gift codes).
    std::int32_t catalogueSize = 0;
    // Thresholds wired by the scene in place of the content file.
    bool dataWired = false;
    // The real catalogue: when wired, its size replaces catalogueSize, so an id it does not hold (a
    // threshold's reward planned ahead of the catalogue) is refused rather than unlocked.
    std::shared_ptr<const EffectTriggerListSO> EffectTriggerList;

    void Init() override;
    void ApplyData(const ETManualData& data);

    const std::vector<int>& unlock_IDs() const { return _unlock_IDs; }
    // The id a play of total `Settlement` unlocks, or -999; unlocks nothing itself.
    std::int32_t GetUnlockNextET(std::int32_t Settlement) const;
    void UnlockIDs(const std::vector<int>& unlockIDs);
    // std::out_of_range when nothing is unlocked.
    std::int32_t GetRandomUnlockID() const;

  private:
    bool IsKnownId(std::int64_t id) const;
    void InitUnlock_IDs();
    void SaveUnlockIDs();

    std::vector<int> _unlock_IDs;
    // Saved ids the catalogue does not hold (a newer version's triggers): unused, but saved again.
    std::vector<std::int64_t> _unknownSavedIDs;
};
