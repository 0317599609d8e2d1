#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "EffectTrigger/EffectTriggerRarity.h"
#include "engine/assets/DataFields.h"
#include "engine/math/Vector.h"

// Display colour and coloured, localized name of a rarity.
class EffectTriggerRarityExtend {
  public:
    // Six hex digits, no "#"; a value without a name is white.
    static std::string GetColorRGB(EffectTriggerRarity _Rarity);
    // "<color=#RRGGBB>" + the localized name + "</color>"; an unnamed value looks up its decimal text.
    static std::string GetString(EffectTriggerRarity _Rarity);
    static engine::Color GetColor(EffectTriggerRarity _Rarity);

    // The enumerator's name ("Rare"), or the decimal text of an unnamed value.
    static std::string Name(EffectTriggerRarity _Rarity);
    // Content spells rarities by name.
    static std::optional<EffectTriggerRarity> Parse(std::string_view name);
    // A content field holding a rarity by name ("Epic").
    static bool Read(const nlohmann::json& obj, std::string_view field, EffectTriggerRarity& out,
                     engine::DataErrors& errors, engine::Need need = engine::Need::Required);
};
