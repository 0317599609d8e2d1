#pragma once
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/Text.h"

class AwardTrigger;

// What one level brings besides its slots: its own award zones with their labels, and the parent of
// its own extra border walls. The level manager points the award manager's lists and its wall root at
// the shown level's parts, and switches the other levels' zones and labels off.
class LevelParts : public engine::Component {
    ZORBEL_COMPONENT(LevelParts)
  public:
    LevelParts() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&LevelParts::awards, &LevelParts::awardTexts, &LevelParts::wallRoot);
    }
    LevelParts(const LevelParts& o) : engine::Component(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    // Editor data: zones and labels in matching order.
    std::vector<engine::Ref<AwardTrigger>> awards;
    std::vector<engine::Ref<engine::Text>> awardTexts;
    engine::Ref<engine::Transform> wallRoot;

    // Switches this level's zones and labels on or off.
    void ShowZones(bool show) const;
};
