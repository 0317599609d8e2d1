#pragma once
#include <cstdint>

// Category flags of a trigger; several may be set, 0 is no category.
enum class EffectTriggerType : std::int32_t {
    None = 0,
    Person = 1,
    Monster = 2,
};

constexpr EffectTriggerType operator|(EffectTriggerType a, EffectTriggerType b) {
    return static_cast<EffectTriggerType>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr EffectTriggerType operator&(EffectTriggerType a, EffectTriggerType b) {
    return static_cast<EffectTriggerType>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
