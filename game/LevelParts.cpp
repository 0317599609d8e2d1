/*
 * Passes each handle of a copied level through the clone map, and switches zone and label objects
 * on or off, skipping handles that resolve to null.
 */
#include "LevelParts.h"

#include "AwardTrigger/AwardTrigger.h"

void LevelParts::OnCloned(const engine::CloneMap& map) {
    for (auto& a : awards) map.Remap(a);
    for (auto& t : awardTexts) map.Remap(t);
    map.Remap(wallRoot);
}

void LevelParts::ShowZones(bool show) const {
    for (const auto& a : awards)
        if (AwardTrigger* zone = a.get()) zone->gameObject()->SetActive(show);
    for (const auto& t : awardTexts)
        if (engine::Text* label = t.get()) label->gameObject()->SetActive(show);
}
