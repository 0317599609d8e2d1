/*
 * Points a copy's references at their remapped targets, and toggles the game objects behind the
 * zone and label lists, passing over null references.
 */
#include "LevelParts.h"

#include "AwardTrigger/AwardTrigger.h"

void LevelParts::OnCloned(const engine::CloneMap& map) { CopiedFields().Remap(*this, map); }

void LevelParts::ShowZones(bool show) const {
    for (const auto& a : awards)
        if (AwardTrigger* zone = a.get()) zone->gameObject()->SetActive(show);
    for (const auto& t : awardTexts)
        if (engine::Text* label = t.get()) label->gameObject()->SetActive(show);
}
