#pragma once
#include <cstdint>
#include <string_view>

#include "MyCommon/MonoSingleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class EffectTrigger;

// The trigger chests the player owns: the count (saved, never below 0), its button on the main
// interface (shown only while a chest is owned) and the opening, which places a random unlocked
// trigger in the board's first empty slot and costs one chest.
class ChestManager : public Common::MonoSingleton<ChestManager> {
    ZORBEL_COMPONENT(ChestManager)
  public:
    static constexpr std::string_view FullName() { return "ChestManager"; }
    static constexpr const char* saveKey_ChestNumber = "ChestNumber_ChestManager";

    ChestManager() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&ChestManager::chest_Button, &ChestManager::chestNumber_Text);
    }
    ChestManager(const ChestManager& o) : Common::MonoSingleton<ChestManager>(o) {
        CopiedFields().Copy(*this, o);
    }
    void OnCloned(const engine::CloneMap& map) override;

    // Editor data: the main interface's chest button and its count label ("x{0}").
    engine::Ref<engine::Button> chest_Button;
    engine::Ref<engine::Text> chestNumber_Text;

    std::int32_t currentChestNumber() const { return _currentChestNumber; }
    void currentChestNumber(std::int32_t value) { SetCurrentChestNumber(value); }
    void AddChest(std::int32_t amount);
    // The new trigger, or null (logged, the count unchanged) when the board has no empty slot.
    EffectTrigger* OpenChest();

    void Init() override;

  private:
    void SetCurrentChestNumber(std::int32_t value);
    void RefreshChestUIShow();

    std::int32_t _currentChestNumber = 0;
};
