#pragma once
#include <deque>
#include <utility>
#include <vector>

#include "engine/random/Random.h"

namespace test {

// Scripts the engine's shared integer draws for as long as it lives: each draw answers the next
// scripted value (clamped into its range by the engine), then the range's first value once the script
// runs out. Every draw's range is recorded.
class ScriptedRandom {
  public:
    explicit ScriptedRandom(std::vector<int> answers = {}) : answers_(answers.begin(), answers.end()) {
        engine::Random::SetIntSource([this](int min, int maxExclusive) {
            ranges.emplace_back(min, maxExclusive);
            if (answers_.empty()) return min;
            int v = answers_.front();
            answers_.pop_front();
            return v;
        });
    }
    ~ScriptedRandom() { engine::Random::SetIntSource({}); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    void Then(std::vector<int> more) { answers_.insert(answers_.end(), more.begin(), more.end()); }
    std::vector<std::pair<int, int>> ranges;

  private:
    std::deque<int> answers_;
};

}  // namespace test
