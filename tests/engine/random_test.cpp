/*
 * Checks the shared Random generator and separate Rng objects. The shared generator carries its
 * state from one draw to the next, so the tests that use it call InitState first and then compare
 * lists from Draw or look at the values that turn up. Rng objects hold their own state, and the
 * last two tests check this from both sides: they do not move the shared sequence, and equal seeds
 * repeat.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Engine.h"

using namespace engine;

namespace {

// Takes n draws from the shared generator and so moves it on by n calls; seed before calling when
// the values matter.
std::vector<int> Draw(int n, int min, int max) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Range(min, max));
    return out;
}

TEST(RandomTest, TheSameSeedGivesTheSameSequence) {
    Random::InitState(42);
    auto a = Draw(20, 0, 1000);
    float fa = Random::Range(0.f, 1.f);
    Random::InitState(42);
    auto b = Draw(20, 0, 1000);
    float fb = Random::Range(0.f, 1.f);
    EXPECT_EQ(a, b);
    EXPECT_EQ(fa, fb);
    Random::InitState(43);
    EXPECT_NE(Draw(20, 0, 1000), a);
}

struct IntRangeCase {
    int min, max;
    std::set<int> expected;  // every value drawn, and only those
};

class IntRange : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(IntRange, DrawsExactlyTheHalfOpenRange) {
    Random::InitState(7);
    std::set<int> seen;
    // With five possible values, 2000 draws practically cannot miss one, and the fixed seed keeps
    // the outcome the same on each run.
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(GetParam().min, GetParam().max));
    EXPECT_EQ(seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, IntRange,
                         ::testing::Values(IntRangeCase{0, 5, {0, 1, 2, 3, 4}},   // never the maximum
                                           IntRangeCase{3, 3, {3}},               // an empty range gives its min
                                           IntRangeCase{0, 1, {0}},
                                           IntRangeCase{-3, 0, {-3, -2, -1}},
                                           IntRangeCase{5, 2, {3, 4, 5}}));       // reversed: (max, min]

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    Random::InitState(9);
    // Both start well inside the range, so the spread checks below pass only if draws really came
    // near -2 and 3.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Range(-2.f, 3.f);
        ASSERT_GE(v, -2.f);
        ASSERT_LE(v, 3.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, -1.9f);  // spread over the whole range
    EXPECT_GT(hi, 2.9f);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    float reversed = Random::Range(3.f, -2.f);
    EXPECT_GE(reversed, -2.f);
    EXPECT_LE(reversed, 3.f);
    float v = Random::value();
    EXPECT_GE(v, 0.f);
    EXPECT_LE(v, 1.f);
}

TEST(RandomTest, IndependentGeneratorsLeaveTheSharedOneAlone) {
    Random::InitState(5);
    auto expected = Draw(10, 0, 1 << 20);
    Random::InitState(5);
    // Split as 4 draws, then 6 after the other generators ran; joined, they must equal the 10
    // uninterrupted draws.
    auto first = Draw(4, 0, 1 << 20);
    Rng own(5);
    Rng unseeded;
    for (int i = 0; i < 100; ++i) {
        own.Range(0, 100);
        unseeded.Range(0.f, 1.f);
    }
    auto rest = Draw(6, 0, 1 << 20);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(first, expected);
}

TEST(RandomTest, SeededGeneratorsRepeatAndUnseededOnesDiffer) {
    Rng a(11), b(11);
    std::vector<int> va, vb;
    for (int i = 0; i < 10; ++i) {
        va.push_back(a.Range(0, 1 << 30));
        vb.push_back(b.Range(0, 1 << 30));
    }
    EXPECT_EQ(va, vb);
    Rng c, d;
    std::vector<int> vc, vd;
    for (int i = 0; i < 4; ++i) {
        vc.push_back(c.Range(0, 1 << 30));
        vd.push_back(d.Range(0, 1 << 30));
    }
    // Four draws from a range of 2^30 values make a match by chance negligible.
    EXPECT_NE(vc, vd);
}

}  // namespace
