#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

// One granted reward: what (a name of the reward table) and how much (a count, or a trigger's
// catalogue id). Arrives from outside, e.g. in a gift-code reply.
struct RewardData {
    std::string name;
    std::int32_t number = 0;

    // {"name": "Money", "number": 1000}. A member that is missing, of another type or (for the number)
    // outside 32 bits leaves its field empty; other members are ignored.
    static RewardData FromJson(const nlohmann::json& json);
};
