/*
 * Checks two HDR colour functions, one that scales a colour by a power of two and one that splits
 * a colour into base bytes and an exposure. Tables of inputs and expected results pin each
 * function down separately, edge cases included. A last test feeds the split's output into the
 * scaling and expects the starting colour back, so the two must agree on what an exposure means.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "MyCommon/Helper/HDRColorHelper.h"

using Common::HDRColorHelper;
using engine::Color;
using engine::Color32;

namespace {

struct IntensityCase {
    float intensity;
    // Two to the power of the intensity, which is held within -10 to 10 first: 12 counts as 10 and
    // gives 1024, -11 counts as -10 and gives 1/1024.
    float factor;
};

TEST(HDRColorHelper, IntensityScalesEveryChannelByAClampedPowerOfTwo) {
    const IntensityCase cases[] = {{1, 2},           {0, 1}, {-1, 0.5f}, {12, 1024}, {-11, 1.f / 1024},
                                   {2.5f, 5.656854f}};
    // Four different values, so a swapped or skipped channel shows up.
    const Color c{0.25f, 0.5f, 1, 0.75f};
    for (const IntensityCase& k : cases) {
        SCOPED_TRACE(k.intensity);
        Color out = HDRColorHelper::SetHDRColorIntensity(k.intensity, c);
        EXPECT_FLOAT_EQ(out.r, 0.25f * k.factor);
        EXPECT_FLOAT_EQ(out.g, 0.5f * k.factor);
        EXPECT_FLOAT_EQ(out.b, 1 * k.factor);
        EXPECT_FLOAT_EQ(out.a, 0.75f * k.factor);  // alpha too
    }
}

struct DecomposeCase {
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    Color hdr;
    Color32 base;
    // Zero when the colour needs no scaling; otherwise log2 of the largest channel times 255, over
    // 191. For a channel of 2 that is log2(510 / 191), about 1.42.
    float exposure;
};

class Decompose : public ::testing::TestWithParam<DecomposeCase> {};

TEST_P(Decompose, GivesTheBaseBytesAndTheExposure) {
    const DecomposeCase& c = GetParam();
    // Starting values that no case expects, so an output left unwritten fails.
    Color32 base{1, 1, 1, 1};
    float exposure = -99;
    HDRColorHelper::DecomposeHdrColor(c.hdr, base, exposure);
    EXPECT_EQ(base, c.base);
    // A NaN exposure fails here too, since it is near nothing.
    EXPECT_NEAR(exposure, c.exposure, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Decompose,
    ::testing::Values(
        // 127.5 rounds half to even, up to 128; 63.75 to 64.
        DecomposeCase{"InRange", {0.5f, 0.25f, 0, 1}, {128, 64, 0, 255}, 0},
        DecomposeCase{"HalfAlphaRoundsToEven", {1, 0, 0, 0.5f}, {255, 0, 0, 128}, 0},
        // s = 95.5: the largest channel becomes 191, 95.5 rounds up to 96.
        DecomposeCase{
            "OverExposed", {2, 1, 0, 1}, {191, 96, 0, 255}, static_cast<float>(std::log2(510.0 / 191.0))},
        DecomposeCase{"AlphaAboveOneIsClamped",
                      {4, 4, 4, 3},
                      {191, 191, 191, 255},
                      static_cast<float>(std::log2(1020.0 / 191.0))},
        DecomposeCase{"Black", {0, 0, 0, 1}, {0, 0, 0, 255}, 0},
        // Below one byte the colour is scaled up instead, with a negative exposure.
        DecomposeCase{"VeryDark",
                      {0.001f, 0.0005f, 0, 1},
                      {191, 96, 0, 255},
                      static_cast<float>(std::log2(0.255 / 191.0))},
        // Negative light does not wrap around to bright bytes, nor make the exposure NaN.
        DecomposeCase{"NegativeChannelIsZero", {0.5f, -0.25f, 0, 1}, {128, 0, 0, 255}, 0},
        DecomposeCase{"NegativeBesideOverExposed",
                      {2, -1, 0, 1},
                      {191, 0, 0, 255},
                      static_cast<float>(std::log2(510.0 / 191.0))},
        // No finite scale brings a largest channel below 191 / FLT_MAX (about 5.6e-37) to a byte.
        DecomposeCase{"TooDarkToScaleIsBlack", {1e-37f, 5e-38f, 0, 1}, {0, 0, 0, 255}, 0},
        DecomposeCase{"SubnormalIsBlack", {1e-40f, 1e-40f, 1e-41f, 0.5f}, {0, 0, 0, 128}, 0},
        DecomposeCase{"JustScalableStaysScaled",
                      {1e-36f, 5e-37f, 0, 1},
                      {191, 96, 0, 255},
                      static_cast<float>(std::log2(255e-36 / 191.0))},
        DecomposeCase{"AllNegativeIsBlack", {-1, -2, -0.5f, 1}, {0, 0, 0, 255}, 0},
        DecomposeCase{
            "NaNIsZero", {std::numeric_limits<float>::quiet_NaN(), 0.5f, 0, 1}, {0, 128, 0, 255}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds only while the exposure stays within the -10 to 10 that the scaling accepts; the darkest
// colour here needs about -7.96.
TEST(HDRColorHelper, TheExposureRestoresTheColourFromItsBase) {
    for (Color hdr : {Color{2, 1, 0.5f, 1}, Color{8, 0.1f, 3, 1}, Color{0.003f, 0.001f, 0.002f, 1}}) {
        Color32 base;
        float exposure = 0;
        HDRColorHelper::DecomposeHdrColor(hdr, base, exposure);
        Color back = HDRColorHelper::SetHDRColorIntensity(exposure, base.ToColor());
        // Within the base's rounding: one step in 191 of the largest channel.
        float largest = std::max({hdr.r, hdr.g, hdr.b});
        // The error scales with the largest channel, not with the channel itself: beside 8, a
        // green of 0.1 is stored as byte 2 and comes back as about 0.084, within 8 / 191 = 0.042.
        EXPECT_NEAR(back.r, hdr.r, largest / 191);
        EXPECT_NEAR(back.g, hdr.g, largest / 191);
        EXPECT_NEAR(back.b, hdr.b, largest / 191);
    }
}

}  // namespace
