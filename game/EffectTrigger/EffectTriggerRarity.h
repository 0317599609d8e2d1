#pragma once
#include <cstdint>

// How rare a trigger is; the value is what content and saves use.
enum class EffectTriggerRarity : std::int32_t {
    Common = 0,
    Rare = 1,
    Epic = 2,
    Legendary = 3,
    Limited = 4,
};
