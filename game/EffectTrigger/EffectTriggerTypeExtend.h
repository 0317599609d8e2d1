#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "EffectTrigger/EffectTriggerType.h"
#include "engine/assets/DataFields.h"

// Bit test and coloured, localized list of a trigger's categories.
class EffectTriggerTypeExtend {
  public:
    // Whether the two share at least one bit.
    static bool IsContain(EffectTriggerType _type, EffectTriggerType effectType);
    // Empty for 0; else the localized names of the set flags in ascending value order, joined by ",",
    // inside "<color=#B83EB9>" and "</color>".
    static std::string GetString(EffectTriggerType _type);
    // Content spells one flag by name ("Person").
    static std::optional<EffectTriggerType> Parse(std::string_view name);
    // A content field of flags: a name ("Person"), a list of names, or the number itself.
    static bool Read(const nlohmann::json& obj, std::string_view field, EffectTriggerType& out,
                     engine::DataErrors& errors, engine::Need need = engine::Need::Required);
};
