// The balance report, run small on the real main scene: what it reports per rune adds up to the play
// totals the game itself reported, and to the payments its log printed, in the same plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "BalanceReport.h"
#include "DropCoin/DropCoinManager.h"
#include "Markdown.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/store/Prefs.h"
#include "support/FreshGame.h"
#include "support/LogCapture.h"
#include "support/LoggedPayments.h"
#include "support/ScratchFolder.h"

namespace {

class BalanceReport : public ::testing::Test {
  protected:
    BalanceReport() {
        rt.Get<engine::RenderModule>().SetDrawFrames(false);
        MainScene::Build();
        rt.RunFrames(2);
    }
    test::ScratchFolder dir;
    engine::Runtime rt;
    test::FreshStore store{dir};
};

// A plain rune, a monster with its attackers and the coin-ending monster with its own: every play the
// report counted is a play the game ended and reported, with the same total, and the log's payments
// in those plays add up to the same money.
TEST_F(BalanceReport, ItsSumsPerRuneAreThePlayTotalsTheGameReported) {
    std::vector<std::int32_t> reported;
    DropCoinManager::Instance()->OpenPlayResult_UIWindow +=
        [&reported](std::int32_t total, std::int32_t) { reported.push_back(total); };
    test::LogCapture log;
    balance::RuneOptions options;
    options.plays = 2;
    options.coins = 3;
    options.ids = {0, 21, 28};
    const std::vector<balance::RuneRow> rows = balance::MeasureRunes(options);
    ASSERT_EQ(rows.size(), 6u) << "three runes on each of two levels";

    // The game's own word: every coin's settlement and every monster payout it logged.
    const std::int64_t logged = test::LoggedPayments(log);

    std::vector<std::int32_t> counted;
    std::int64_t reportedLog = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name + " on level " + std::to_string(r.level + 1));
        EXPECT_EQ(r.withTotals.size(), 2u);
        EXPECT_EQ(r.emptyTotals.size(), 2u);
        EXPECT_TRUE(balance::Accounted(r)) << "its plays against the log's payments in them";
        EXPECT_DOUBLE_EQ(r.meanWith(), (r.withTotals[0] + r.withTotals[1]) / 2.0);
        EXPECT_DOUBLE_EQ(r.contribution(), r.meanWith() - r.meanEmpty());
        counted.insert(counted.end(), r.withTotals.begin(), r.withTotals.end());
        reportedLog += r.loggedWith;
    }
    // The three runes have partner sets of their own (none, archers, mages), so each row's empty-slot
    // plays are its own.
    for (const auto& r : rows) {
        counted.insert(counted.end(), r.emptyTotals.begin(), r.emptyTotals.end());
        reportedLog += r.loggedEmpty;
    }
    std::sort(counted.begin(), counted.end());
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(counted, reported) << "each counted play is one the game reported, with its total";
    EXPECT_EQ(reportedLog, logged);
    EXPECT_EQ(std::accumulate(reported.begin(), reported.end(), std::int64_t{0}), logged);
    const std::vector<balance::Target> targets = balance::Targets(rows, nullptr);
    ASSERT_FALSE(targets.empty());
    EXPECT_TRUE(targets[4].met) << targets[4].text << ": " << targets[4].detail;
}

// The report on a fresh scene of its own, with the shared generator left at `drawnBefore` while the
// scene is built (as a run of the program finds it, whatever drew from it before).
std::string SmallReport(std::uint32_t drawnBefore) {
    test::ScratchFolder folder;
    engine::Debug::SetConsoleEcho(false);
    engine::Prefs::Close();
    engine::Application::SetPersistentDataPath(folder.path().string());
    Common::CLogger::Reset();
    engine::Random::InitState(drawnBefore);
    std::string report;
    {
        engine::Runtime rt;
        rt.Get<engine::RenderModule>().SetDrawFrames(false);
        MainScene::Build();
        rt.RunFrames(2);
        balance::RuneOptions options;
        // Long enough in game time that the first song ends during the plays.
        options.plays = 4;
        options.coins = 5;
        options.ids = {0};
        const std::vector<balance::RuneRow> rows = balance::MeasureRunes(options);
        EXPECT_EQ(rows.size(), 2u);
        report = balance::Markdown(rows, options, nullptr, balance::PaceOptions{});
    }
    Common::CLogger::Reset();
    engine::Prefs::Close();
    return report;
}

// The same content and seeds give the same report byte for byte, whatever song the scene's set-up
// happened to pick and wherever that song ends among the plays.
TEST(BalanceReportRuns, TheSameSeedsGiveTheSameReportWhateverTheSetUpDrew) {
    const std::string first = SmallReport(1);
    ASSERT_NE(first.find("| 0 | Rune_Copper |"), std::string::npos) << first;
    for (std::uint32_t before : {2u, 3u}) EXPECT_EQ(SmallReport(before), first) << "drawn before: " << before;
}

}  // namespace
