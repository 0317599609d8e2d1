/*
 * Holds the weighted draw, the multiplier step and the content check used by money effects.
 * PickWeighted sums the weights, draws below that sum and lets WeightedIndex find the entry.
 */
#include "EffectTrigger/EffectTriggerSO/AddMoney/MoneyMath.h"

#include <string>

#include "MyCommon/Helper/SaturatingMath.h"
#include "engine/random/Random.h"

namespace MoneyMath {

std::size_t WeightedIndex(const std::vector<int>& weights, std::int64_t r) {
    std::int64_t running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // For weights 2, 3, 5 the sums are 2, 5, 10, so r = 4 picks index 1. A weight of 0 leaves
        // the sum unchanged and is not picked.
        running += weights[i];
        if (r < running) return i;
    }
    return 0;
}

std::int32_t TotalWeight(const std::vector<int>& weights) {
    std::int64_t total = 0;
    for (int w : weights) total += w;
    if (total < 0) return 0;
    return Common::SaturatingMath::Clamp(total);
}

std::size_t PickWeighted(const std::vector<int>& weights) {
    std::int32_t total = TotalWeight(weights);
    // The generator is called only with a non-empty range.
    std::int64_t r = total > 0 ? engine::Random::Range(0, total) : 0;
    return WeightedIndex(weights, r);
}

MultiplyResult Multiply(std::int32_t old, float multiple) {
    float p = multiple * static_cast<float>(old);
    std::int32_t n = Common::SaturatingMath::FromFloat(p);
    // Old 100 times 1.5 gives income 150 and shown 50; times -0.5 gives income 0 and shown -150.
    return {n > 0 ? n : 0, Common::SaturatingMath::Sub(n, old)};
}

void CheckPaired(std::size_t values, std::size_t weights, std::string_view valuesField, engine::DataErrors& errors) {
    if (values == 0) errors.Add(valuesField, "expected at least one entry");
    if (values != weights)
        errors.Add("probabilitys", "expected " + std::to_string(values) + " weights, one per entry of " +
                                       std::string(valuesField) + ", found " + std::to_string(weights));
}

}  // namespace MoneyMath
