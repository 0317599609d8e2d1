/*
 * Checks Texture as a grid of Color32 pixels: single and block access, copies, scaling, blending
 * and PNG files. The tests work on textures of a few pixels, so the expected values can be worked
 * out by hand. Pixels lie in one flat vector, bottom row first, with (x, y) at y * width + x.
 * Refused calls are judged by what they return, by pixels left as they were and by the number of
 * errors in a LogCapture made before the calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Texture.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"

using namespace engine;

namespace {

class RenderTexture : public ::testing::Test {
  protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
};

constexpr Color32 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};

TEST_F(RenderTexture, PixelsRunFromTheBottomRowUp) {
    Texture t(3, 2);
    t.SetPixel(2, 1, kRed);   // top right
    t.SetPixel(0, 0, kBlue);  // bottom left
    std::vector<Color32> all = t.GetPixels();
    ASSERT_EQ(all.size(), 6u);
    // With a width of 3, pixel (2, 1) has index 1 * 3 + 2 = 5, the last of the six.
    EXPECT_EQ(all[1 * 3 + 2], kRed);
    EXPECT_EQ(all[0], kBlue);
    EXPECT_EQ(t.GetPixel(2, 1), kRed);

    // Reads past the edge give the edge pixel; writes past it change nothing.
    EXPECT_EQ(t.GetPixel(7, 9), kRed);
    // Each coordinate is clamped by itself, so (-3, -1) reads (0, 0).
    EXPECT_EQ(t.GetPixel(-3, -1), kBlue);
    // Without a range check, (3, 0) would give index 3, which is the first pixel of row 1. The
    // comparison with the earlier copy would show that.
    t.SetPixel(3, 0, kGreen);
    t.SetPixel(0, -1, kGreen);
    EXPECT_EQ(t.GetPixels(), all);
}

TEST_F(RenderTexture, BlocksReadAndWriteInTheSameOrder) {
    Texture t(4, 4, kBlue);
    ASSERT_TRUE(t.SetPixels(1, 2, 2, 1, {kRed, kGreen}));
    EXPECT_EQ(t.GetPixel(1, 2), kRed);
    EXPECT_EQ(t.GetPixel(2, 2), kGreen);
    EXPECT_EQ(t.GetPixel(1, 1), kBlue);
    EXPECT_EQ(t.GetPixels(1, 2, 2, 1), (std::vector<Color32>{kRed, kGreen}));
    std::vector<Color32> block = t.GetPixels(0, 1, 2, 2);  // rows 1 and 2, columns 0 and 1
    // The block comes row by row from the bottom: row 1 gives two blues, then row 2 gives blue at
    // column 0 and red at column 1.
    EXPECT_EQ(block, (std::vector<Color32>{kBlue, kBlue, kBlue, kRed}));
    // A block that runs past the edge is cut, not wrapped.
    ASSERT_TRUE(t.SetPixels(3, 3, 2, 2, {kRed, kRed, kRed, kRed}));
    EXPECT_EQ(t.GetPixel(3, 3), kRed);
    // If x wrapped, the block's column 4 would land here, on column 0 of the same row.
    EXPECT_EQ(t.GetPixel(0, 3), kBlue);
}

TEST_F(RenderTexture, WrongPixelCountsAreRefused) {
    test::LogCapture log;
    Texture t(2, 2, kBlue);
    auto before = t.GetPixels();
    EXPECT_FALSE(t.SetPixels({kRed, kRed, kRed}));
    EXPECT_FALSE(t.SetPixels(0, 0, 2, 2, {kRed}));
    // A refused call must not leave some of its colours behind.
    EXPECT_EQ(t.GetPixels(), before);
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

TEST_F(RenderTexture, CopyIsIndependentAndChangesBumpTheVersion) {
    Texture a(2, 2, kBlue);
    Texture b = a.Copy();
    EXPECT_NE(a.id(), b.id());
    auto v = b.version();
    b.SetPixel(0, 0, kRed);
    EXPECT_GT(b.version(), v);
    EXPECT_EQ(a.GetPixel(0, 0), kBlue);
    EXPECT_EQ(b.GetPixel(0, 0), kRed);
}

TEST_F(RenderTexture, ScaleFiltersBilinearly) {
    Texture src(2, 1);
    src.SetPixel(0, 0, {0, 0, 0, 255});
    src.SetPixel(1, 0, {255, 255, 255, 255});
    Texture wide = src.Scale(4, 1);
    ASSERT_EQ(wide.width(), 4);
    ASSERT_EQ(wide.height(), 1);
    // New pixel centres at 1/8, 3/8, 5/8, 7/8 of the source: the outer ones clamp to the edge pixels.
    const int expected[] = {0, 64, 191, 255};
    // Column 1 has its centre at 1.5 * 2 / 4 = 0.75 source pixels, a quarter of the way from
    // centre 0.5 to centre 1.5. That gives 0.25 * 255 = 63.75, so 64; column 2 gives 191.25, so
    // 191.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(wide.GetPixel(x, 0).r, expected[x]) << "column " << x;
    // The source is untouched; a size below one pixel gives an empty texture.
    EXPECT_EQ(src.width(), 2);
    EXPECT_EQ(src.Scale(0, 3).width(), 0);

    // The coordinates run from 0 to 1 over the texture, so 0.5 lies midway between the black and
    // the white pixel.
    Color mid = src.GetPixelBilinear(0.5f, 0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-3);
}

TEST_F(RenderTexture, BlitBlendsByAlphaAndCutsAtTheEdges) {
    Texture dst(2, 2, kBlue);
    Texture src(2, 2, {255, 0, 0, 128});
    dst.Blit(src, -1, -1);  // only the source's top-right pixel lands, on (0, 0)
    Color32 p = dst.GetPixel(0, 0);
    // An alpha of 128 / 255 is about 0.502: red becomes about 128 and the blue left over about
    // 127. The tolerance of 1 leaves room for rounding.
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_NEAR(p.b, 127, 1);
    EXPECT_EQ(p.a, 255);
    EXPECT_EQ(dst.GetPixel(1, 1), kBlue);
    EXPECT_EQ(dst.GetPixel(1, 0), kBlue);

    dst.Blit(src, 1, 1, /*blend=*/false);
    EXPECT_EQ(dst.GetPixel(1, 1), (Color32{255, 0, 0, 128}));
}

// A 1 x 2 PNG, top pixel red, bottom pixel blue.
const unsigned char kRedOverBluePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x99,
    0x81, 0xb6, 0x27, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x44, 0x0c, 0xff, 0xff, 0x03, 0x00, 0x11, 0xf8, 0x03, 0xfd, 0x75, 0x02,
    0x2e, 0x48, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST_F(RenderTexture, PngFilesKeepTheirOrientationAndPixels) {
    // A round trip alone would also pass if saving and loading both flipped the rows, so a file
    // with known bytes is read first.
    test::ScratchFolder dir;
    std::string known = dir.file("known.png");
    // The unnamed stream closes at the end of this statement, so the bytes are on file before
    // LoadPNG opens it.
    std::ofstream(known, std::ios::binary)
        .write(reinterpret_cast<const char*>(kRedOverBluePng), sizeof kRedOverBluePng);
    auto loaded = Texture::LoadPNG(known);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->width(), 1);
    ASSERT_EQ(loaded->height(), 2);
    EXPECT_EQ(loaded->GetPixel(0, 0), kBlue);  // row 0 is the bottom
    EXPECT_EQ(loaded->GetPixel(0, 1), kRed);

    Texture t(3, 2);
    t.SetPixels({kRed, kGreen, kBlue, {10, 20, 30, 40}, {0, 0, 0, 0}, {255, 255, 255, 255}});
    std::string path = dir.file("round.png");
    ASSERT_TRUE(t.SavePNG(path));
    auto back = Texture::LoadPNG(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetPixels(), t.GetPixels());
}

TEST_F(RenderTexture, PngFailuresAreLoggedNotThrown) {
    test::LogCapture log;
    test::ScratchFolder dir;
    EXPECT_FALSE(Texture::LoadPNG(dir.file("missing.png")));
    EXPECT_FALSE(Texture(2, 2).SavePNG(dir.file("no/such/folder/x.png")));
    // The folder exists here, so it is the texture made without a size that has to make the save
    // fail.
    EXPECT_FALSE(Texture().SavePNG(dir.file("empty.png")));
    EXPECT_EQ(log.Count(LogType::Error), 3);
}

}  // namespace
