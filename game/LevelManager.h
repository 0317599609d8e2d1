#pragma once
#include <cstdint>
#include <vector>

#include "MyCommon/MonoSingleton.h"

class DropCoinManager;

// The levels of the board (one shown at a time, the shown one saved) and the extra border walls that
// the wall effect switches on during a play and the end of the play switches off. It must wake before
// anything that reads the board's slots: its set-up builds the board. A level that carries its own
// award zones and walls (LevelParts) has them shown with it.
class LevelManager : public Common::MonoSingleton<LevelManager> {
    ZORBEL_COMPONENT(LevelManager)
  public:
    static constexpr const char* FullName() { return "LevelManager"; }
    // The play total on level 0 that opens level 1.
    static constexpr std::int32_t unlockLevel_1 = 100;
    // The levels the play loop opens (level 0, and level 1 at unlockLevel_1): the content must hold each.
    static constexpr std::int32_t levelCount = 2;
    static constexpr const char* saveKey_CurrentLevel = "CurrentLevel_LevelManager";

    LevelManager() = default;
    // What a copy takes from its template; the object references among them are remapped. The walls
    // are not among them: they are taken from wallRoot at set-up.
    static constexpr auto CopiedFields() {
        return engine::Fields(&LevelManager::levels, &LevelManager::wallRoot);
    }
    LevelManager(const LevelManager& o) : Common::MonoSingleton<LevelManager>(o) {
        CopiedFields().Copy(*this, o);
    }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    // Editor data: the level objects, index 0 first, and the parent of the extra walls.
    std::vector<engine::Ref<engine::GameObject>> levels;
    engine::Ref<engine::Transform> wallRoot;
    // The children of wallRoot, in child order, taken at set-up.
    std::vector<engine::Ref<engine::GameObject>> walls;

    std::int32_t currentLevel() const { return _currentLevel; }

    void Init() override;

    bool IsNextLevel(std::int32_t Settlement) const {
        return _currentLevel == 0 && Settlement >= unlockLevel_1;
    }
    void SwitchNextLevel() { SwitchLevel(_currentLevel + 1, false); }
    // Shows another level and rebuilds the board for it; refused (only logged) outside the list, to the
    // shown level unless `isInit`, and during a play.
    void SwitchLevel(std::int32_t targetLevel, bool isInit);
    // Switches on up to `amount` walls that are off, in list order.
    void AddWalls(std::int32_t amount);
    void ResetWalls();

  protected:
    void OnDestroy() override;

  private:
    // Sets the current level, not a chest level: clamped to the levels there are, and saved.
    void SetCurrentChestLevel(std::int32_t value);
    void InitLevel();
    void OnGameEnd() { ResetWalls(); }
    // Level 0's placed triggers move to the same-numbered free slots of level 1.
    void MoveSlotKeysToLevel1();
    engine::GameObject* Level(std::int32_t index) const;
    // Points the zone lists and the wall root at the shown level's own parts, when it has them.
    void ShowLevelParts(engine::GameObject* shown);
    // walls := the children of wallRoot, in child order.
    void TakeWalls();

    std::int32_t _currentLevel = 0;
    engine::Ref<DropCoinManager> playLoop_;
    std::uint64_t endListener_ = 0;
};
