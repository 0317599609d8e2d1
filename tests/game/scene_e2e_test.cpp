// The real program playing the main scene headless, as a player's machine runs it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/app/Application.h"
#include "engine/log/Debug.h"
#include "engine/store/Prefs.h"
#include "engine/render/Texture.h"
#include "support/RenderHelpers.h"
#include "support/ScratchFolder.h"

extern char** environ;

namespace {

struct RunResult {
    int status = -1;
    std::string out;
};

// Runs the program with these arguments, its output into `outFile`, its log thrown away.
RunResult RunZorbel(std::vector<std::string> args, const std::string& outFile) {
    args.insert(args.begin(), ZORBEL_EXE);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    RunResult run;
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, ZORBEL_EXE, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.out = test::ReadFile(outFile);
    return run;
}

struct Line {
    std::int64_t play, total, best, money, stock;
};

std::vector<Line> Parse(const std::string& out) {
    static const std::regex pattern(R"(^play (\d+) total (\d+) best (\d+) money (\d+) stock (\d+)$)");
    std::vector<Line> lines;
    std::istringstream in(out);
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        if (!std::regex_match(text, m, pattern)) {
            ADD_FAILURE() << "unexpected output line: " << text;
            continue;
        }
        lines.push_back({std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3]), std::stoll(m[4]), std::stoll(m[5])});
    }
    return lines;
}

class SceneEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    // A data folder whose player has completed the tutorial, so its overlay does not cover the board.
    std::string ReturningPlayer(const std::string& name) {
        const std::string data = dir.file(name);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(data);
        Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
        engine::Prefs::Close();
        return data;
    }
    test::ScratchFolder dir;
};

TEST_F(SceneEndToEnd, TwoRunsOnOneDataFolderCarryMoneyStockAndRecordOn) {
    const std::string data = dir.file("data");
    RunResult first = RunZorbel({"--headless", "--autoplay", "20", "--seed", "11", "--data-dir", data}, dir.file("1.txt"));
    ASSERT_EQ(first.status, 0);
    RunResult second = RunZorbel({"--headless", "--autoplay", "20", "--seed", "12", "--data-dir", data}, dir.file("2.txt"));
    ASSERT_EQ(second.status, 0);
    std::vector<Line> a = Parse(first.out), b = Parse(second.out);
    ASSERT_EQ(a.size(), 20u);
    ASSERT_EQ(b.size(), 20u);

    // A fresh install starts with 200; every play pays exactly its total into the money, and the best
    // record is the running maximum of the totals, across both runs.
    std::int64_t money = 200, best = 0, sum = 0;
    std::vector<Line> all = a;
    all.insert(all.end(), b.begin(), b.end());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Line& l = all[i];
        EXPECT_EQ(l.play, static_cast<std::int64_t>(i % 20) + 1);
        money += l.total;
        sum += l.total;
        best = std::max(best, l.total);
        EXPECT_EQ(l.money, money) << "play " << i + 1;
        EXPECT_EQ(l.best, best) << "play " << i + 1;
        EXPECT_GE(l.stock, 0);
        EXPECT_LE(l.stock, 20);
    }
    EXPECT_GT(sum, 0);
    // The second run's first play starts from the first run's last stock: it took one coin (topping up
    // an empty stock first) and the refill gives at most one more at start.
    EXPECT_LE(b.front().stock, std::max<std::int64_t>(a.back().stock, 1) - 1 + 1);
    EXPECT_GE(b.front().stock, a.back().stock - 1);
}

TEST_F(SceneEndToEnd, OneSeedPrintsTheSameLinesTwice) {
    RunResult a = RunZorbel({"--headless", "--autoplay", "6", "--coins", "3", "--seed", "5", "--data-dir", dir.file("a")},
                      dir.file("a.txt"));
    RunResult b = RunZorbel({"--headless", "--autoplay", "6", "--coins", "3", "--seed", "5", "--data-dir", dir.file("b")},
                      dir.file("b.txt"));
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(Parse(a.out).size(), 6u);
    EXPECT_EQ(a.out, b.out);
}

// A pixel by screen position, y counted down from the top as on the screen (the texture counts up).
engine::Color32 At(const engine::Texture& t, int x, int y) { return t.GetPixel(x, t.height() - 1 - y); }

// Counts the pixels within `tolerance` of `c` inside a rectangle of the shot (screen positions).
int CountNear(const engine::Texture& t, engine::Color32 c, int x0, int y0, int x1, int y1, int tolerance = 24) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            engine::Color32 p = At(t, x, y);
            if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance)
                ++n;
        }
    return n;
}

TEST_F(SceneEndToEnd, AScreenshotDuringAPlayShowsBoardCoinTriggersAndLabels) {
    const std::string shotFile = dir.file("play.png");
    RunResult run = RunZorbel({"--headless", "--autoplay", "1", "--seed", "2", "--data-dir", ReturningPlayer("data"), "--screenshot",
                         shotFile, "--frames", "150"},
                        dir.file("out.txt"));
    ASSERT_EQ(run.status, 0);
    auto shot = engine::Texture::LoadPNG(shotFile);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 540);
    ASSERT_EQ(shot->height(), 960);
    // Background navy at the corners, the pegs in the board's area.
    const engine::Color32 navy{0x14, 0x1B, 0x2D, 255};
    EXPECT_EQ(At(*shot, 270, 2), navy);
    EXPECT_GT(CountNear(*shot, {0xC9, 0xD3, 0xE8, 255}, 20, 100, 520, 740, 8), 300);
    // One gold coin falling somewhere over the board (about 32 px across).
    int gold = CountNear(*shot, {0xFF, 0xC8, 0x3D, 255}, 20, 60, 520, 820, 12);
    EXPECT_GT(gold, 100);
    EXPECT_LT(gold, 1500);
    // Placed runes: every empty slot was filled, so rune colours show in both slot bands.
    for (int band : {270, 510}) {
        int rune = 0;
        for (engine::Color32 c : {engine::Color32{0xFF, 0xFF, 0xFF, 255}, engine::Color32{0x3D, 0xD0, 0x31, 255},
                                  engine::Color32{0x21, 0x86, 0xF7, 255}, engine::Color32{0xFF, 0xB0, 0x20, 255}})
            rune += CountNear(*shot, c, 20, band - 30, 520, band + 30, 16);
        EXPECT_GT(rune, 1500) << "band at y " << band;
    }
    // The award zones' multiplier labels are up during the play: white text over the green zones.
    EXPECT_GT(CountNear(*shot, {0x2F, 0x6F, 0x4F, 255}, 20, 772, 520, 812, 10), 3000);
    EXPECT_GT(CountNear(*shot, {0xFF, 0xFF, 0xFF, 255}, 20, 778, 520, 806, 40), 150);
    // The main interface is hidden while the coin falls: no drop button blue in the bottom bar.
    EXPECT_LT(CountNear(*shot, {0x3F, 0x6F, 0xD8, 255}, 140, 840, 400, 940, 10), 50);
}

TEST_F(SceneEndToEnd, BetweenPlaysTheInterfaceShowsMoneyTargetAndTheDropButton) {
    const std::string shotFile = dir.file("idle.png");
    RunResult run = RunZorbel({"--headless", "--data-dir", ReturningPlayer("data"), "--screenshot", shotFile, "--frames", "5"},
                        dir.file("out.txt"));
    ASSERT_EQ(run.status, 0);
    auto shot = engine::Texture::LoadPNG(shotFile);
    ASSERT_TRUE(shot);
    // The drop button's blue in the bottom bar, the money's coin icon at the top left, the target in gold.
    EXPECT_GT(CountNear(*shot, {0x3F, 0x6F, 0xD8, 255}, 140, 840, 400, 940, 10), 15000);
    EXPECT_GT(CountNear(*shot, {0xFF, 0xC8, 0x3D, 255}, 15, 10, 65, 55, 12), 500);
    EXPECT_GT(CountNear(*shot, {0xFF, 0xC8, 0x3D, 255}, 440, 10, 530, 55, 12), 40);
    // The top bar's panel colour over its whole width.
    EXPECT_EQ(At(*shot, 270, 60), (engine::Color32{0x22, 0x30, 0x4F, 255}));
}

}  // namespace
