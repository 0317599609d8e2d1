/*
 * Pins the results of the MathHelper functions with small worked inputs. The angle cases run
 * through one parameterised test, and the other functions each have a plain test of literal inputs
 * and results. No state passes from test to test except the console echo switch, which the
 * zero-divisor test turns off.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MyCommon/Helper/MathHelper.h"
#include "engine/log/Debug.h"
#include "support/LogCapture.h"

using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;

namespace {

// The turn is measured from a to b, so swapping the two changes the answer: a quarter turn one way
// is 90 and the other way 270.
struct AngleCase {
    Vector2 a, b;
    float expected;
};

class RotateVector2 : public ::testing::TestWithParam<AngleCase> {};

TEST_P(RotateVector2, GivesTheClockwiseAngleInDegrees) {
    float angle = MathHelper::RotateVector2(GetParam().a, GetParam().b);
    // An arc cosine of a value just above 1 gives NaN, so this check names that failure before the
    // tolerance check.
    EXPECT_FALSE(std::isnan(angle));
    EXPECT_NEAR(angle, GetParam().expected, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Cases, RotateVector2,
                         ::testing::Values(AngleCase{{1, 0}, {0, -1}, 90},   // a quarter turn clockwise
                                           AngleCase{{1, 0}, {0, 1}, 270},   // counter-clockwise
                                           AngleCase{{1, 0}, {-1, 0}, 180},
                                           AngleCase{{1, 0}, {2, 0}, 360},   // the same way is 360, not 0
                                           AngleCase{{0, 0}, {1, 0}, 270},   // a zero vector: cosine 0, cross 0
                                           AngleCase{{1, 4}, {1, 4}, 360},   // float rounding puts the dot past 1
                                           AngleCase{{0, 3}, {3, 0}, 90},
                                           AngleCase{{1, 1}, {-1, 1}, 270}));

TEST(MathHelperTest, DivideGivesTheNumberOverEachComponent) {
    EXPECT_EQ(MathHelper::Divide({2, 4, 8}, 8), (Vector3{4, 2, 1}));
    EXPECT_EQ(MathHelper::Divide({-2, 0.5f, 1}, 1), (Vector3{-0.5f, 2, 1}));
}

TEST(MathHelperTest, DivideByAZeroComponentWarnsAndKeepsTheVector) {
    engine::Debug::SetConsoleEcho(false);
    // The zero visits each component in turn, so a check that looked at only one or two of them
    // would fail here.
    for (Vector3 v : {Vector3{0, 1, 1}, Vector3{1, 0, 1}, Vector3{1, 1, 0}}) {
        // A new capture for each vector keeps the count at one warning per call.
        test::LogCapture log;
        EXPECT_EQ(MathHelper::Divide(v, 5), v);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].type, engine::LogType::Warning);
        EXPECT_EQ(log.lines()[0].text, "被除数中含有0");
    }
}

TEST(MathHelperTest, MulIsComponentWise) {
    EXPECT_EQ(MathHelper::Mul(Vector3{1, 2, 3}, Vector3{4, -5, 0.5f}), (Vector3{4, -10, 1.5f}));
    EXPECT_EQ(MathHelper::Mul(Vector2{1.5f, -2}, Vector2{2, 3}), (Vector2{3, -6}));
}

TEST(MathHelperTest, GridNeighbourhoodIsTheCellThenRowsFromTheTopDown) {
    // The comparison includes order: the cell itself, then the row at y = 4 from x = 2 to 4, the
    // two neighbours at y = 3, and the row at y = 2.
    EXPECT_EQ(MathHelper::GetCenterAround_GridView({3, 3}),
              (std::vector<Vector2Int>{{3, 3}, {2, 4}, {3, 4}, {4, 4}, {2, 3}, {4, 3}, {2, 2}, {3, 2}, {4, 2}}));
}

TEST(MathHelperTest, GravityIsTheCentroid) {
    // Each component is a mean of three: (0 + 3 + 0) / 3 = 1 for x and (0 + 0 + 3) / 3 = 1 for y.
    EXPECT_EQ(MathHelper::Gravity({0, 0, 0}, {3, 0, 0}, {0, 3, 0}), (Vector3{1, 1, 0}));
    EXPECT_EQ(MathHelper::Gravity({1, 2, 3}, {1, 2, 3}, {1, 2, 3}), (Vector3{1, 2, 3}));
}

}  // namespace
