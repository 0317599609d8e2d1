#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/DataErrors.h"

// Arithmetic shared by the money effects.
namespace MoneyMath {

// The weighted pick: the index whose running weight sum first exceeds r, walking from the first; 0 when
// the walk passes the end (all weights 0, say). r is drawn by the caller from [0, total).
std::size_t WeightedIndex(const std::vector<int>& weights, std::int64_t r);
// Sum of the weights, clamped to [0, int32 max] so it can bound a random draw.
std::int32_t TotalWeight(const std::vector<int>& weights);
// A uniformly weighted index from the shared generator; a total of 0 draws r = 0.
std::size_t PickWeighted(const std::vector<int>& weights);

struct MultiplyResult {
    std::int32_t income;  // what the coin keeps: the truncated product when above 0, else 0
    std::int32_t shown;   // the nominal change, product minus old
};
// The multiplier step in single precision: old converted first, product truncated toward zero with the
// ends of the int32 range for products beyond it.
MultiplyResult Multiply(std::int32_t old, float multiple);

// Content check of a value list and its weights: the same, non-zero length.
void CheckPaired(std::size_t values, std::size_t weights, std::string_view valuesField, engine::DataErrors& errors);

}  // namespace MoneyMath
