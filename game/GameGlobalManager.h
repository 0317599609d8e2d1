#pragma once
#include <cstdint>
#include <string_view>

#include "MyCommon/MonoSingleton.h"
#include "UI/GuideUI/GuideUI_1.h"

// Decides at start-up whether the tutorial runs: until the player has completed it once, it opens
// at every start from its first step. Placed in the scene after the level manager, whose set-up fills
// the board's slots that the tutorial's first step reads.
class GameGlobalManager : public Common::MonoSingleton<GameGlobalManager> {
    ZORBEL_COMPONENT(GameGlobalManager)
  public:
    static constexpr std::string_view FullName() { return "GameGlobalManager"; }
    static constexpr const char* saveKey_Guide_1 = "Guide_1_GameGlobalManager";
    static constexpr std::int32_t kRewardMoney = 1000;
    static constexpr std::int32_t kRewardChests = 10;
    static constexpr std::int32_t kRewardDropCoins = 6;

    GameGlobalManager() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() { return engine::Fields(&GameGlobalManager::Guide_1); }
    GameGlobalManager(const GameGlobalManager& o) : Common::MonoSingleton<GameGlobalManager>(o) {
        CopiedFields().Copy(*this, o);
    }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    // Editor data: the tutorial overlay.
    engine::Ref<GuideUI_1> Guide_1;

    void Init() override;
    // Saves the completion and grants its reward: money, chests and drop coins (up to the capacity).
    static void CompleteGuide_1();
};
