/*
 * Draws random ints and floats from a generator, either a separate Rng or the shared one behind
 * the static Random functions. Integer draws through Random can be redirected to an installed
 * source; float draws always use the shared generator.
 */
#include "engine/random/Random.h"

namespace engine {

Rng::Rng() : gen_(std::random_device{}()) {}

// The second bound is excluded in either direction: Range(5, 2) yields 3 to 5. Equal bounds return
// without using up a draw.
int Rng::Range(int min, int maxExclusive) {
    if (min == maxExclusive) return min;
    if (min < maxExclusive) return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
    return std::uniform_int_distribution<int>(maxExclusive + 1, min)(gen_);
}

float Rng::Range(float min, float max) {
    if (min == max) return min;
    if (min > max) std::swap(min, max);
    // A float holds every integer up to 2^24 exactly, so t covers 0 to 1 with both ends possible.
    float t = static_cast<float>(std::uniform_int_distribution<std::uint32_t>(0, 1u << 24)(gen_)) /
              static_cast<float>(1u << 24);
    float v = min + (max - min) * t;
    return v > max ? max : v;
}

float Rng::value() { return Range(0.f, 1.f); }

Rng& Random::Shared() {
    static Rng shared;
    return shared;
}
namespace {
Random::IntSource& Source() {
    static Random::IntSource source;
    return source;
}
}  // namespace

void Random::SetIntSource(IntSource source) { Source() = std::move(source); }
void Random::InitState(std::uint32_t seed) { Shared().Seed(seed); }
int Random::Range(int min, int maxExclusive) {
    if (!Source() || min == maxExclusive) return Shared().Range(min, maxExclusive);
    int lo = min < maxExclusive ? min : maxExclusive + 1;
    int hi = min < maxExclusive ? maxExclusive - 1 : min;
    int v = Source()(min, maxExclusive);
    // Keeps a custom source within the contract: for Range(0, 3), a 7 becomes 2.
    return v < lo ? lo : (v > hi ? hi : v);
}
float Random::Range(float min, float max) { return Shared().Range(min, max); }
float Random::value() { return Shared().value(); }

}  // namespace engine
