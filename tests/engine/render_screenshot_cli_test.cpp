#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "engine/render/Texture.h"
#include "support/RenderHelpers.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

// Runs the real program with these arguments and answers its exit status (-1 when it did not exit).
int RunZorbel(const std::vector<std::string>& args) { return test::RunZorbel(args).status; }

TEST(RenderScreenshotCli, HeadlessRunWritesTheLastFrame) {
    engine::Debug::SetConsoleEcho(false);
    test::ScratchFolder dir;
    std::string out = dir.file("out.png");
    ASSERT_EQ(RunZorbel({"--headless", "--demo", "board", "--data-dir", dir.file("data"), "--screenshot", out,
                         "--frames", "30"}),
              0);
    auto shot = engine::Texture::LoadPNG(out);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width(), 540);
    EXPECT_EQ(shot->height(), 960);
    const engine::Color32 navy{0x14, 0x1B, 0x2D, 255};
    EXPECT_EQ(shot->GetPixel(0, 0), navy);
    EXPECT_EQ(shot->GetPixel(539, 959), navy);
    // The board is drawn: something other than the background in the middle band.
    engine::RectInt drawn = test::BoundingBox(*shot, [&](engine::Color32 p) { return !(p == navy); });
    EXPECT_GT(drawn.width, 400);
    EXPECT_GT(drawn.height, 700);
}

TEST(RenderScreenshotCli, AnUnwritableScreenshotFailsTheRun) {
    engine::Debug::SetConsoleEcho(false);
    test::ScratchFolder dir;
    EXPECT_EQ(RunZorbel({"--headless", "--data-dir", dir.file("data"), "--screenshot",
                         dir.file("missing/folder/out.png")}),
              1);
    EXPECT_EQ(RunZorbel({"--headless", "--screenshot"}), 2);
}

}  // namespace
