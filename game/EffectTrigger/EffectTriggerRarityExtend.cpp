/*
 * Converts a rarity to display text and colour, and reads one back from content. The single table
 * kRows serves both directions: the getters find a row by value and Parse finds it by name, so a
 * new rarity needs a row here. A value without a row gets a fallback instead of failing.
 */
#include "EffectTrigger/EffectTriggerRarityExtend.h"

#include "MyCommon/Localization/LanguageManager.h"
#include "engine/render/Shape.h"

namespace {
struct RarityRow {
    EffectTriggerRarity rarity;
    const char* name;
    const char* rgb;
};
constexpr RarityRow kRows[] = {
    {EffectTriggerRarity::Common, "Common", "FFFFFF"},   {EffectTriggerRarity::Rare, "Rare", "3DD031"},
    {EffectTriggerRarity::Epic, "Epic", "2186F7"},       {EffectTriggerRarity::Legendary, "Legendary", "FFB020"},
    {EffectTriggerRarity::Limited, "Limited", "FF2E2C"},
};
// Null marks a value with no row; the callers each turn it into their own fallback.
const RarityRow* Row(EffectTriggerRarity r) {
    for (const auto& row : kRows)
        if (row.rarity == r) return &row;
    return nullptr;
}
}  // namespace

std::string EffectTriggerRarityExtend::GetColorRGB(EffectTriggerRarity _Rarity) {
    const RarityRow* row = Row(_Rarity);
    return row ? row->rgb : "FFFFFF";
}

// GetString uses this result as the localization key, so renaming a row changes the text looked up
// as well as the spelling Parse accepts.
std::string EffectTriggerRarityExtend::Name(EffectTriggerRarity _Rarity) {
    const RarityRow* row = Row(_Rarity);
    return row ? std::string(row->name) : std::to_string(static_cast<int>(_Rarity));
}

std::string EffectTriggerRarityExtend::GetString(EffectTriggerRarity _Rarity) {
    return "<color=#" + GetColorRGB(_Rarity) + ">" + Common::LanguageManager::GetStringByKey(Name(_Rarity)) +
           "</color>";
}

engine::Color EffectTriggerRarityExtend::GetColor(EffectTriggerRarity _Rarity) {
    // Appended: GCC 12 falsely warns (-Wrestrict) on "literal" + string.
    auto c = engine::ParseHexColor(std::string("#").append(GetColorRGB(_Rarity)));
    return c ? *c : engine::Color::white();
}

// The match is exact, including case: "Rare" gives a value, "rare" gives none.
std::optional<EffectTriggerRarity> EffectTriggerRarityExtend::Parse(std::string_view name) {
    for (const auto& row : kRows)
        if (name == row.name) return row.rarity;
    return std::nullopt;
}

bool EffectTriggerRarityExtend::Read(const nlohmann::json& obj, std::string_view field, EffectTriggerRarity& out,
                                     engine::DataErrors& errors, engine::Need need) {
    const nlohmann::json* j = engine::data::Member(obj, field, errors, need);
    if (!j) return false;
    if (j->is_string())
        if (auto r = Parse(j->get<std::string>())) {
            out = *r;
            return true;
        }
    // Reached by a non-string value as well as by an unknown name; `out` keeps its old value in
    // both cases. The names are spelled out by hand, so keep them in step with kRows.
    errors.Add(field, "expected one of Common, Rare, Epic, Legendary, Limited");
    return false;
}
