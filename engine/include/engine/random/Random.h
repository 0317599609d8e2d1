#pragma once
#include <cstdint>
#include <functional>
#include <random>

namespace engine {

// An independent generator, for a class that wants a stream of its own.
class Rng {
public:
    Rng();                                   // unfixed seed
    explicit Rng(std::uint32_t seed) : gen_(seed) {}
    void Seed(std::uint32_t seed) { gen_.seed(seed); }
    // [min, maxExclusive); Range(a, a) is a; a reversed range gives (maxExclusive, min].
    int Range(int min, int maxExclusive);
    // [min, max], both ends included.
    float Range(float min, float max);
    float value();  // [0, 1]
    int Next(int maxExclusive) { return Range(0, maxExclusive); }

private:
    std::mt19937 gen_;
};

// The engine's shared generator.
class Random {
public:
    static void InitState(std::uint32_t seed);
    static int Range(int min, int maxExclusive);
    static float Range(float min, float max);
    static float value();
    static Rng& Shared();
    // Where tests script the shared integer draws: while set, Range(int, int) answers from it (the
    // answer is clamped into the range). Empty restores the generator.
    using IntSource = std::function<int(int min, int maxExclusive)>;
    static void SetIntSource(IntSource source);
};

}  // namespace engine
