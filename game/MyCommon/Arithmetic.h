#pragma once
#include <cstddef>
#include <iterator>
#include <utility>

#include "engine/random/Random.h"

namespace Common {

class Arithmetic {
  public:
    // Permutes `list` in place, drawing from the engine's shared generator: for n from the count down
    // to 1, swaps position n - 1 with a position drawn below n. A list of c elements takes c draws, so
    // whoever draws next from the shared generator sees a different number.
    template <class List>
    static void KnuthDurstenfeldShuffle(List& list) {
        for (auto n = static_cast<int>(std::size(list)); n >= 1; --n) {
            int k = engine::Random::Range(0, n);
            using std::swap;
            swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n - 1)]);
        }
    }
};

}  // namespace Common
