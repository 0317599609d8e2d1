#pragma once
#include <cstdint>
#include <vector>

#include "MyCommon/MonoSingleton.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class AwardTrigger;
class DropCoinManager;

// The award zones and their multiplier labels. Every play start gives one zone, drawn at random, the
// high multiple of the award level and the others the normal one, and shows the labels; the end of the
// play hides them.
class AwardTriggerManager : public Common::MonoSingleton<AwardTriggerManager> {
    ZORBEL_COMPONENT(AwardTriggerManager)
  public:
    static constexpr const char* FullName() { return "AwardTriggerManager"; }

    AwardTriggerManager() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&AwardTriggerManager::CanvasRoot, &AwardTriggerManager::awardTexts,
                              &AwardTriggerManager::awards);
    }
    AwardTriggerManager(const AwardTriggerManager& o) : Common::MonoSingleton<AwardTriggerManager>(o) {
        CopiedFields().Copy(*this, o);
    }
    void OnCloned(const engine::CloneMap& map) override;

    // Editor data: the zones and the labels must be in matching order.
    engine::Ref<engine::Canvas> CanvasRoot;
    std::vector<engine::Ref<engine::Text>> awardTexts;
    std::vector<engine::Ref<AwardTrigger>> awards;

    void Init() override;

    // The multiples of the current award level.
    std::int32_t GetMultiple() const;
    std::int32_t GetHighMultiple() const;
    // Raises one zone, drawn at random, by `multiple` and refreshes its label.
    void AddAwardTrigger_Random(std::int32_t multiple);

  protected:
    void OnDestroy() override;

  private:
    void OnGameStart();
    void OnGameEnd();
    void SetAwardTrigger();
    void SetAwardTriggerShow(bool isShow);
    void RefreshText(std::size_t index);
    // Zones paying above the normal multiple turn gold while their labels show.
    void PaintZones();
    static std::int32_t AwardLevel();

    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool _showing = false;
    engine::Ref<DropCoinManager> playLoop_;
    std::uint64_t startListener_ = 0;
    std::uint64_t endListener_ = 0;
};
