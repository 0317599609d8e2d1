/*
 * Checks the Texture2DReadableHelper operations on small textures whose pixels encode their own
 * position, so that a wrong mapping shows up as a wrong colour. Each operation returns a new
 * texture and must leave its source alone. Row 0 is the bottom row throughout. Bad sizes and empty
 * sources are covered as well: they give an empty or a clear texture instead of a read outside the
 * pixels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MyCommon/Helper/Texture2DReadableHelper.h"
#include "engine/log/Debug.h"
#include "support/LogCapture.h"

using Common::Texture2DReadableHelper;
using engine::Color32;
using engine::Texture;

namespace {

// Every pixel different: red tells the column, green the row.
Texture Numbered(int w, int h) {
    Texture t(w, h);
    // The products are cut to a byte. The sizes used here go up to 4, so the largest value is 30
    // and nothing wraps.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t.SetPixel(x, y,
                       Color32(static_cast<std::uint8_t>(10 * x), static_cast<std::uint8_t>(10 * y), 7));
    return t;
}

// A failed ASSERT leaves only this helper: it keeps pixels of unlike sizes from being compared,
// while the calling test goes on.
void ExpectSamePixels(const Texture& a, const Texture& b) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    EXPECT_EQ(a.GetPixels(), b.GetPixels());
}

class TextureHelper : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
};

TEST_F(TextureHelper, QuarterTurnsMoveTheCornersAndUndoEachOther) {
    const Texture src = Numbered(4, 2);
    const std::vector<Color32> pixels = src.GetPixels();
    Texture left = Texture2DReadableHelper::RotationLeft90(pixels, 4, 2);
    Texture right = Texture2DReadableHelper::RotationRight90(pixels, 4, 2);
    for (const Texture* t : {&left, &right}) {
        EXPECT_EQ(t->width(), 2);
        EXPECT_EQ(t->height(), 4);
    }
    // For this 4x2 source the left turn shows source pixel (y, 1 - x) at (x, y), and the right
    // turn shows (3 - y, x).
    EXPECT_EQ(left.GetPixel(0, 0), src.GetPixel(0, 1));   // the source's top-left
    EXPECT_EQ(left.GetPixel(1, 3), src.GetPixel(3, 0));   // its bottom-right ends top-right
    EXPECT_EQ(right.GetPixel(0, 0), src.GetPixel(3, 0));  // the source's bottom-right
    EXPECT_EQ(right.GetPixel(1, 3), src.GetPixel(0, 1));
    // The turned image is 2 wide and 4 high, so the size is passed swapped on the way back.
    ExpectSamePixels(Texture2DReadableHelper::RotationRight90(left.GetPixels(), 2, 4), src);
    Texture turned = src;
    // The size alternates between 4x2 and 2x4, so it is read from the current image on each turn.
    for (int i = 0; i < 4; ++i)
        turned = Texture2DReadableHelper::RotationLeft90(turned.GetPixels(), turned.width(), turned.height());
    ExpectSamePixels(turned, src);
}

TEST_F(TextureHelper, AQuarterTurnOfTooFewPixelsIsRefused) {
    // One pixel short of the 4 * 2 = 8 needed. The helper must answer with an empty texture and an
    // error, not read past the end.
    const std::vector<Color32> seven(7, Color32(1, 2, 3));
    for (bool toLeft : {true, false}) {
        // A fresh capture for each direction, so the second cannot pass on the error line of the
        // first.
        test::LogCapture log;
        Texture t = toLeft ? Texture2DReadableHelper::RotationLeft90(seven, 4, 2)
                           : Texture2DReadableHelper::RotationRight90(seven, 4, 2);
        EXPECT_EQ(t.width(), 0);
        EXPECT_EQ(t.height(), 0);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "7 pixels given for a 4x2 image"));
    }
}

TEST_F(TextureHelper, FlipsMirrorOneAxisAndLeaveTheSourceAlone) {
    const Texture src = Numbered(3, 2);
    Texture h = Texture2DReadableHelper::HorizontalFlipTexture(src);
    Texture v = Texture2DReadableHelper::VerticalFlipTexture(src);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // In a row of 3, columns 0 and 2 change places and column 1 stays.
            EXPECT_EQ(h.GetPixel(x, y), src.GetPixel(2 - x, y));
            EXPECT_EQ(v.GetPixel(x, y), src.GetPixel(x, 1 - y));
        }
    ExpectSamePixels(src, Numbered(3, 2));
    EXPECT_NE(h.id(), src.id());
}

// One cut-out request with the size expected of the result. The requested size is a float, as the
// helper takes it, so fractions, negative values and NaN can be tried.
struct CutOut {
    const char* name;
    int offsetX, offsetY;
    float width, height;
    int outW, outH;
};

class TextureCutOut : public TextureHelper, public ::testing::WithParamInterface<CutOut> {};

// Each output pixel (x, y) shows the source pixel (offsetX + x, offsetY + y), held at the last column
// and row.
TEST_P(TextureCutOut, TakesTheRectangleAndRepeatsTheEdgeBeyondIt) {
    const CutOut& c = GetParam();
    const Texture src = Numbered(4, 3);
    Texture out = Texture2DReadableHelper::ScaleTextureCutOut(src, c.offsetX, c.offsetY, c.width, c.height);
    ASSERT_EQ(out.width(), c.outW);
    ASSERT_EQ(out.height(), c.outH);
    // For the case past the edges, x = 0 to 4 reads columns 2, 3, 3, 3, 3 and y = 0 to 3 reads
    // rows 1, 2, 2, 2. For an empty result the loops do not run and the size is the whole check.
    for (int y = 0; y < c.outH; ++y)
        for (int x = 0; x < c.outW; ++x)
            EXPECT_EQ(out.GetPixel(x, y),
                      src.GetPixel(std::min(c.offsetX + x, 3), std::min(c.offsetY + y, 2)))
                << x << "," << y;
}

// Fractions round up: 1.2 by 2.01 gives 2 by 3. One unusable side empties both, so a width of -2
// with a height of 3 gives 0 by 0.
INSTANTIATE_TEST_SUITE_P(Cases, TextureCutOut,
                         ::testing::Values(CutOut{"WholeSourceIsACopy", 0, 0, 4, 3, 4, 3},
                                           CutOut{"InnerRectangle", 1, 1, 2, 2, 2, 2},
                                           CutOut{"FractionalSizeRoundsUp", 1, 0, 1.2f, 2.01f, 2, 3},
                                           CutOut{"PastTheRightAndTopEdges", 2, 1, 5, 4, 5, 4},
                                           CutOut{"NegativeSizeIsEmpty", 0, 0, -2, 3, 0, 0},
                                           CutOut{"NaNSizeIsEmpty", 0, 0,
                                                  std::numeric_limits<float>::quiet_NaN(), 3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureHelper, ACutOutBeforeTheSourceReadsItsEdgeAndAnEmptySourceReadsClear) {
    const Texture src = Numbered(4, 3);
    // The output covers source columns -2, -1 and 0, and all three show column 0. The
    // parameterised test clamps only at the far edge, so the near edge is checked here.
    Texture before = Texture2DReadableHelper::ScaleTextureCutOut(src, -2, 0, 3, 1);
    EXPECT_EQ(before.GetPixel(0, 0), src.GetPixel(0, 0));
    EXPECT_EQ(before.GetPixel(2, 0), src.GetPixel(0, 0));
    // An empty source still yields the requested size, filled with the default colour.
    Texture fromNothing = Texture2DReadableHelper::ScaleTextureCutOut(Texture(), 0, 0, 2, 2);
    ASSERT_EQ(fromNothing.width(), 2);
    EXPECT_EQ(fromNothing.GetPixels(), std::vector<Color32>(4, Color32()));
}

TEST_F(TextureHelper, ScaleTruncatesTheSizeAndSamplesAtThePixelsLowerLeftEdge) {
    // Columns 0, 100, 200, 250 in red; every row alike.
    Texture src(4, 4);
    const std::uint8_t reds[] = {0, 100, 200, 250};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) src.SetPixel(x, y, Color32(reds[x], 0, 0));
    // The size is truncated here, 2.9 to 2, whereas the cut-out would round it up to 3.
    Texture out = Texture2DReadableHelper::ScaleTexture(src, 2.9f, 2.9f);
    ASSERT_EQ(out.width(), 2);
    ASSERT_EQ(out.height(), 2);
    // u = 0 lies on the first pixel's outer edge: the first column; u = 0.5 lies between the two
    // middle columns: their mean.
    EXPECT_EQ(out.GetPixel(0, 1).r, 0);
    // In source columns the sample lies at 0.5 * 4 - 0.5 = 1.5, halfway between 100 and 200.
    EXPECT_EQ(out.GetPixel(1, 0).r, 150);
    EXPECT_EQ(out.GetPixel(1, 1).r, 150);
}

TEST_F(TextureHelper, ScaleToLessThanAPixelOrOfAnEmptySourceGivesWhatItCan) {
    const Texture src = Numbered(4, 4);
    // 0.9 truncates to no columns at all, and a negative side counts as 0.
    EXPECT_EQ(Texture2DReadableHelper::ScaleTexture(src, 0.9f, 5).width(), 0);
    EXPECT_EQ(Texture2DReadableHelper::ScaleTexture(src, 3, -1).height(), 0);
    Texture fromNothing = Texture2DReadableHelper::ScaleTexture(Texture(), 2, 2);
    EXPECT_EQ(fromNothing.GetPixels(), std::vector<Color32>(4, Color32()));
}

TEST_F(TextureHelper, AReadableCopyIsANewTextureWithTheSamePixels) {
    Texture src = Numbered(3, 3);
    Texture copy = Texture2DReadableHelper::CopyTex2D_IsReadable(src);
    ExpectSamePixels(copy, src);
    EXPECT_NE(copy.id(), src.id());
    // Writing to the copy must not show in the source, which proves that the two do not share
    // pixels.
    copy.SetPixel(0, 0, Color32(255, 255, 255));
    EXPECT_EQ(src.GetPixel(0, 0), Color32(0, 0, 7));
}

}  // namespace
