// The real program playing the main scene headless, as a player's machine runs it.
#include <gtest/gtest.h>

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
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

struct Line {
    std::int64_t play, total, best, money, stock;
};

std::vector<Line> Parse(const std::string& out) {
    static const std::regex pattern(R"(^play (\d+) total (\d+) best (\d+) money (\d+) stock (\d+)$)");
    static const std::regex waited(R"(^waited \d+ s for a coin$)");
    static const std::regex summary(R"(^played \d+ plays in \d+ s of game time, waited \d+ s$)");
    std::vector<Line> lines;
    std::istringstream in(out);
    std::string text;
    while (std::getline(in, text)) {
        std::smatch m;
        // Autoplay's waits for the refill and its last line, the game time played and waited.
        if (std::regex_match(text, waited) || std::regex_match(text, summary)) continue;
        if (!std::regex_match(text, m, pattern)) {
            ADD_FAILURE() << "unexpected output line: " << text;
            continue;
        }
        lines.push_back(
            {std::stoll(m[1]), std::stoll(m[2]), std::stoll(m[3]), std::stoll(m[4]), std::stoll(m[5])});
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
    test::ProgramRun first =
        test::RunZorbel({"--headless", "--autoplay", "20", "--seed", "11", "--data-dir", data});
    ASSERT_EQ(first.status, 0);
    test::ProgramRun second =
        test::RunZorbel({"--headless", "--autoplay", "20", "--seed", "12", "--data-dir", data});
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
    test::ProgramRun a = test::RunZorbel(
        {"--headless", "--autoplay", "6", "--coins", "3", "--seed", "5", "--data-dir", dir.file("a")});
    test::ProgramRun b = test::RunZorbel(
        {"--headless", "--autoplay", "6", "--coins", "3", "--seed", "5", "--data-dir", dir.file("b")});
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    EXPECT_EQ(Parse(a.out).size(), 6u);
    EXPECT_EQ(a.out, b.out);
}

using test::At;
using test::CountNear;

TEST_F(SceneEndToEnd, BetweenPlaysTheInterfaceShowsMoneyTargetAndTheDropButton) {
    const std::string shotFile = dir.file("idle.png");
    test::ProgramRun run = test::RunZorbel(
        {"--headless", "--data-dir", ReturningPlayer("data"), "--screenshot", shotFile, "--frames", "5"});
    ASSERT_EQ(run.status, 0);
    auto shot = engine::Texture::LoadPNG(shotFile);
    ASSERT_TRUE(shot);
    // The drop button's blue in the bottom bar, the money's coin icon at the top left, the target in gold.
    EXPECT_GT(CountNear(*shot, {0x3F, 0x6F, 0xD8, 255}, 140, 840, 400, 940, 10), 15000);
    EXPECT_GT(CountNear(*shot, {0xFF, 0xC8, 0x3D, 255}, 15, 10, 65, 55, 12), 500);
    EXPECT_GT(CountNear(*shot, {0xFF, 0xC8, 0x3D, 255}, 440, 10, 530, 55, 12), 40);
    // Between plays no zone is gold; the empty slots show their light rims on the board.
    EXPECT_EQ(CountNear(*shot, {0xE0, 0xA5, 0x26, 255}, 20, 772, 520, 812, 10), 0);
    EXPECT_GT(CountNear(*shot, {0x83, 0x91, 0xAE, 255}, 20, 240, 520, 300, 10), 400);
    // The top bar's panel colour over its whole width.
    EXPECT_EQ(At(*shot, 270, 60), (engine::Color32{0x22, 0x30, 0x4F, 255}));
}

}  // namespace
