/*
 * Checks a file-backed leaderboard through its Update and Top calls: which value is kept, how rows
 * are ranked and paged, whether names full of quotes survive, and what a killed process or an
 * unusable path leads to. Each test opens its board in its own scratch folder, so no rows leak
 * between tests. Member builds the players, and Rows flattens a query into strings so that a whole
 * page is compared in one assertion.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/LocalLeaderboard.h"
#include "support/KilledWriter.h"
#include "support/ScratchFolder.h"

using platform::LocalLeaderboard;
using platform::PlatformUser;

namespace {

PlatformUser Member(const std::string& id, const std::string& nickname) {
    return PlatformUser{id, {{"nickname", nickname}, {"username", id}}};
}

// Each row becomes rank, nickname and value cut to a whole number, so 300.0 at rank 1 reads "1
// nick-a 300". A failed query is recorded as a test failure and then gives an empty list instead
// of reading a missing value.
std::vector<std::string> Rows(LocalLeaderboard& board, const std::string& statistic, int skip, int limit) {
    auto top = board.Top(statistic, skip, limit);
    EXPECT_TRUE(top.ok()) << top.error.message;
    std::vector<std::string> rows;
    for (const auto& e : top.value.value_or(std::vector<platform::LeaderboardEntry>{}))
        rows.push_back(std::to_string(e.rank) + " " + e.member.Get("nickname") + " " + std::to_string(static_cast<long>(e.value)));
    return rows;
}

TEST(LocalLeaderboard, KeepsTheHigherValueUnlessOverwrittenAndListsTheTopBestFirst) {
    test::ScratchFolder dir;
    LocalLeaderboard board(dir / "leaderboard.db");
    struct Step {
        const char* member;
        double value;
        bool overwrite;
        double stored;
    };
    const std::vector<Step> steps = {
        {"a", 300, false, 300}, {"b", 500, false, 500}, {"c", 100, false, 100},
        {"a", 200, false, 300},  // lower, not overwriting: the old best stays
        {"c", 700, false, 700},  // higher: taken
        {"b", 50, true, 50},     // overwriting: taken even though lower
    };
    for (const Step& s : steps) {
        auto r = board.Update("WeekRank", Member(s.member, std::string("nick-") + s.member), s.value, s.overwrite);
        ASSERT_TRUE(r.ok()) << r.error.message;
        EXPECT_EQ(*r.value, s.stored) << s.member << " " << s.value;
    }
    EXPECT_EQ(Rows(board, "WeekRank", 0, 20), (std::vector<std::string>{"0 nick-c 700", "1 nick-a 300", "2 nick-b 50"}));
    EXPECT_EQ(Rows(board, "WeekRank", 0, 2), (std::vector<std::string>{"0 nick-c 700", "1 nick-a 300"}));
    // Ranks count from zero over the whole board, not from the start of the page, so skipping one
    // row starts at rank 1.
    EXPECT_EQ(Rows(board, "WeekRank", 1, 20), (std::vector<std::string>{"1 nick-a 300", "2 nick-b 50"}));
    EXPECT_TRUE(Rows(board, "OtherStatistic", 0, 20).empty());
}

TEST(LocalLeaderboard, NamesAreStoredAsTheyAreAndSurviveAReopen) {
    test::ScratchFolder dir;
    const std::string hostile = "x'); DROP TABLE statistics; --";
    {
        LocalLeaderboard board(dir / "leaderboard.db");
        ASSERT_TRUE(board.Update(hostile, Member(hostile, hostile), 42, false).ok());
        ASSERT_TRUE(board.Update("WeekRank", Member("p1", "O'Neil \"quoted\""), 7, false).ok());
    }
    // The first board went out of scope above, so these rows cannot come from its memory.
    LocalLeaderboard reopened(dir / "leaderboard.db");
    EXPECT_EQ(Rows(reopened, hostile, 0, 5), (std::vector<std::string>{"0 " + hostile + " 42"}));
    EXPECT_EQ(Rows(reopened, "WeekRank", 0, 5), (std::vector<std::string>{"0 O'Neil \"quoted\" 7"}));
}

// A game killed at any moment keeps every best it had submitted.
TEST(LocalLeaderboard, AKilledGameLosesNoUpdateItWasAnswered) {
    test::ScratchFolder dir;
    const std::string path = dir / "leaderboard.db";
    double lastAnswered = 0;
    for (int round = 0; round < 6; ++round) {
        // The board is opened inside the forked child, so the parent has none open when the kill
        // comes. The kill point moves from 20 reports in round 0 to 205 in round 5.
        std::optional<double> answered =
            test::KillWriterAfter<double>(20 + 37 * round, [&](const std::function<bool(double)>& report) {
                LocalLeaderboard board(path);
                // Starting above the last answered value and rising by one means no round submits
                // less than was already answered.
                for (double v = lastAnswered + 1;; ++v)
                    if (!board.Update("WeekRank", Member("p1", "Player"), v, false).ok() || !report(v)) return;
            });
        ASSERT_TRUE(answered) << "the writer stopped early, round " << round;
        lastAnswered = *answered;

        LocalLeaderboard reopened(path);
        auto top = reopened.Top("WeekRank", 0, 1);
        ASSERT_TRUE(top.ok() && top.value->size() == 1) << "round " << round;
        // Not an equality: the child may die after saving 21 but before reporting it, leaving 20
        // answered and 21 stored.
        EXPECT_GE(top.value->front().value, lastAnswered) << "round " << round;
    }
}

TEST(LocalLeaderboard, AnUnusableFileIsAnErrorNotACrash) {
    test::ScratchFolder dir;
    // The folder is never created, so the failure has to surface as an error from the calls.
    LocalLeaderboard board(dir.file("missing-folder/leaderboard.db"));
    auto top = board.Top("WeekRank", 0, 20);
    EXPECT_FALSE(top.ok());
    EXPECT_NE(top.error.message.find("leaderboard file"), std::string::npos) << top.error.message;
    EXPECT_FALSE(board.Update("WeekRank", Member("p", "p"), 1, false).ok());
}

}  // namespace
