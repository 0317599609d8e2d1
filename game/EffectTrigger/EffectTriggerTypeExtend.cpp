/*
 * Turns category flags into display text and reads them from JSON content. One table serves both
 * directions: its names are the localization keys of the shown list and the spellings that content
 * may use. Read relies on Parse for names and reports bad values under the field they came from.
 */
#include "EffectTrigger/EffectTriggerTypeExtend.h"

#include <cstdint>

#include "MyCommon/Localization/LanguageManager.h"

namespace {
struct TypeRow {
    EffectTriggerType type;
    const char* name;
};
// Ascending value order: the order of the shown list.
constexpr TypeRow kRows[] = {{EffectTriggerType::Person, "Person"}, {EffectTriggerType::Monster, "Monster"}};
}  // namespace

// With both flags set (3), a test for Monster gives 3 & 2 = 2, so true; None on either side gives
// false.
bool EffectTriggerTypeExtend::IsContain(EffectTriggerType _type, EffectTriggerType effectType) {
    return (_type & effectType) != EffectTriggerType::None;
}

std::string EffectTriggerTypeExtend::GetString(EffectTriggerType _type) {
    if (_type == EffectTriggerType::None) return {};
    std::string list;
    for (const auto& row : kRows) {
        if (!IsContain(_type, row.type)) continue;
        if (!list.empty()) list += ",";
        list += Common::LanguageManager::GetStringByKey(row.name);
    }
    return "<color=#B83EB9>" + list + "</color>";
}

// The match is exact and case-sensitive; "None" has no row, so it gives no value.
std::optional<EffectTriggerType> EffectTriggerTypeExtend::Parse(std::string_view name) {
    for (const auto& row : kRows)
        if (name == row.name) return row.type;
    return std::nullopt;
}

// The result is built in a local and stored only at the end, so a failed read leaves out
// unchanged.
bool EffectTriggerTypeExtend::Read(const nlohmann::json& obj, std::string_view field, EffectTriggerType& out,
                                   engine::DataErrors& errors, engine::Need need) {
    const nlohmann::json* j = engine::data::Member(obj, field, errors, need);
    if (!j) return false;
    auto one = [&](const nlohmann::json& v, EffectTriggerType& flag) {
        if (v.is_string())
            if (auto t = Parse(v.get<std::string>())) {
                flag = *t;
                return true;
            }
        return false;
    };
    EffectTriggerType value = EffectTriggerType::None;
    if (j->is_number_integer()) {
        std::int64_t n = j->get<std::int64_t>();
        // The highest valid number is Person and Monster together, 1 | 2 = 3; a new flag needs a
        // higher bound here and a row in the table.
        if (n < 0 || n > 3) {
            errors.Add(field, "expected flags of Person (1) and Monster (2)");
            return false;
        }
        value = static_cast<EffectTriggerType>(n);
    } else if (j->is_string()) {
        if (!one(*j, value)) {
            errors.Add(field, "unknown trigger type '" + j->get<std::string>() + "'");
            return false;
        }
    } else if (j->is_array()) {
        // Names are combined by OR, so duplicates change nothing and an empty list gives None. One
        // bad entry rejects the whole list, with its index in the error.
        for (std::size_t i = 0; i < j->size(); ++i) {
            EffectTriggerType flag{};
            if (!one((*j)[i], flag)) {
                errors.Add(std::string(field) + "[" + std::to_string(i) + "]", "expected Person or Monster");
                return false;
            }
            value = value | flag;
        }
    } else {
        errors.Add(field, "expected a type name, a list of them or a number");
        return false;
    }
    out = value;
    return true;
}
