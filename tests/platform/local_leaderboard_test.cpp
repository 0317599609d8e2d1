/*
 * Checks LocalLeaderboard against real SQLite files in scratch folders, writing with Update and
 * reading back with Top. Rows flattens an answer to strings, so a whole page is compared at once.
 * Week tests pass the board a time function that reads a local variable, so assigning to it moves
 * an open board into another week. Reopening the same path within a test checks what really
 * reached the file, including after a killed writer and from an older table layout.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/LocalLeaderboard.h"
#include "support/KilledWriter.h"
#include "support/ScratchFolder.h"

using platform::LeaderboardHandle;
using platform::LeaderboardQuery;
using platform::LocalLeaderboard;
using platform::PlatformUser;

namespace {

// The username repeats the id while the nickname differs, so a mixed-up field shows in the rows.
PlatformUser Member(const std::string& id, const std::string& nickname) {
    return PlatformUser{id, {{"nickname", nickname}, {"username", id}}};
}

// Both kept fields are selected because Rows prints the nickname. Without a version the query asks
// for the current week's board.
LeaderboardQuery Query(int skip, int limit, int version = LeaderboardQuery::kCurrentVersion) {
    LeaderboardQuery q;
    q.version = version;
    q.skip = skip;
    q.limit = limit;
    q.selectKeys = {"username", "nickname"};
    return q;
}

// Gives "rank nickname value" per entry. The value is cut to a whole number, so tests using this
// helper submit whole values.
std::vector<std::string> Rows(LocalLeaderboard& board, const std::string& statistic, int skip, int limit,
                              int version = LeaderboardQuery::kCurrentVersion) {
    auto top = board.Top({statistic, LeaderboardHandle::kUsers}, Query(skip, limit, version));
    EXPECT_TRUE(top.ok()) << top.error.message;
    std::vector<std::string> rows;
    // After an error the optional is empty; the failure is already recorded, and an empty list
    // avoids dereferencing it.
    for (const auto& e : top.value.value_or(std::vector<platform::LeaderboardEntry>{}))
        rows.push_back(std::to_string(e.rank) + " " + e.member.Get("nickname") + " " + std::to_string(static_cast<long>(e.value)));
    return rows;
}

TEST(LocalLeaderboard, KeepsTheHigherValueUnlessOverwrittenAndListsTheTopBestFirst) {
    test::ScratchFolder dir;
    LocalLeaderboard board(dir / "leaderboard.db");
    // The last field is what Update answers, which is the value kept on the board and not always
    // the one submitted.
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
    // The rank counts from the top of the whole board, not of the page: after skipping one entry
    // the first row still says 1.
    EXPECT_EQ(Rows(board, "WeekRank", 1, 20), (std::vector<std::string>{"1 nick-a 300", "2 nick-b 50"}));
    // A statistic nobody has written is an empty board, not an error; Rows would record a failure
    // otherwise.
    EXPECT_TRUE(Rows(board, "OtherStatistic", 0, 20).empty());
}

TEST(LocalLeaderboard, NamesAreStoredAsTheyAreAndSurviveAReopen) {
    test::ScratchFolder dir;
    // The quote would end an SQL string literal if the name were pasted into a statement. It
    // serves as statistic, id and nickname, so each of them must be stored as plain data.
    const std::string hostile = "x'); DROP TABLE statistics; --";
    {
        LocalLeaderboard board(dir / "leaderboard.db");
        ASSERT_TRUE(board.Update(hostile, Member(hostile, hostile), 42, false).ok());
        ASSERT_TRUE(board.Update("WeekRank", Member("p1", "O'Neil \"quoted\""), 7, false).ok());
    }
    // The first board went out of scope above, so these rows come from the file.
    LocalLeaderboard reopened(dir / "leaderboard.db");
    EXPECT_EQ(Rows(reopened, hostile, 0, 5), (std::vector<std::string>{"0 " + hostile + " 42"}));
    EXPECT_EQ(Rows(reopened, "WeekRank", 0, 5), (std::vector<std::string>{"0 O'Neil \"quoted\" 7"}));
}

// A game killed at any moment keeps every best it had submitted.
TEST(LocalLeaderboard, AKilledGameLosesNoUpdateItWasAnswered) {
    test::ScratchFolder dir;
    const std::string path = dir / "leaderboard.db";
    // Carried over the rounds: each writer starts one above the last answered value, so its
    // updates are higher and get stored.
    double lastAnswered = 0;
    for (int round = 0; round < 6; ++round) {
        // The delay grows from 20 to 205 over the six rounds, so that the kill lands at different
        // points of the writer's work.
        std::optional<double> answered =
            test::KillWriterAfter<double>(20 + 37 * round, [&](const std::function<bool(double)>& report) {
                // Opened inside the writer, so every round begins with the file as the previous
                // kill left it.
                LocalLeaderboard board(path);
                // A value is reported after its update was answered, never before; a reported
                // value is thus one the board had accepted.
                for (double v = lastAnswered + 1;; ++v)
                    if (!board.Update("WeekRank", Member("p1", "Player"), v, false).ok() || !report(v)) return;
            });
        ASSERT_TRUE(answered) << "the writer stopped early, round " << round;
        lastAnswered = *answered;

        LocalLeaderboard reopened(path);
        auto top = reopened.Top({"WeekRank", LeaderboardHandle::kUsers}, Query(0, 1));
        ASSERT_TRUE(top.ok() && top.value->size() == 1) << "round " << round;
        // Greater is allowed because the kill may fall between storing and reporting: with 41
        // reported, 42 may already be in the file.
        EXPECT_GE(top.value->front().value, lastAnswered) << "round " << round;
    }
}

TEST(LocalLeaderboard, AnUnusableFileIsAnErrorNotACrash) {
    test::ScratchFolder dir;
    // SQLite creates a missing file but not a missing folder. Construction goes through all the
    // same, and the calls below carry the error.
    LocalLeaderboard board(dir.file("missing-folder/leaderboard.db"));
    auto top = board.Top({"WeekRank", LeaderboardHandle::kUsers}, Query(0, 20));
    EXPECT_FALSE(top.ok());
    EXPECT_NE(top.error.message.find("leaderboard file"), std::string::npos) << top.error.message;
    EXPECT_FALSE(board.Update("WeekRank", Member("p", "p"), 1, false).ok());
}

// 2024-01-01 00:00 UTC, a Monday.
constexpr std::int64_t kMonday = 1704067200;
constexpr std::int64_t kWeek = 7 * 24 * 3600;

// Week 0 starts at 345600, four days after the epoch's Thursday. Times before it need rounding
// down: 345599 lies one second short, and plain integer division of -1 by the week's length would
// give 0, not -1. For kMonday, (1704067200 - 345600) / 604800 is exactly 2817.
TEST(LocalLeaderboard, WeeksRunFromMondayMidnightUtc) {
    struct Case {
        std::int64_t seconds;
        std::int64_t week;
    };
    const std::vector<Case> cases = {
        {345600, 0},          // Monday 5 January 1970
        {345599, -1},         // the Sunday before it
        {0, -1},              // the epoch, a Thursday
        {345600 + kWeek - 1, 0},
        {345600 + kWeek, 1},
        {kMonday - 1, 2816},  // Sunday 31 December 2023, 23:59:59
        {kMonday, 2817},
        {kMonday + 6 * 24 * 3600 + 12 * 3600, 2817},  // the Sunday noon after
    };
    for (const Case& c : cases) EXPECT_EQ(LocalLeaderboard::WeekOf(c.seconds), c.week) << c.seconds;
}

TEST(LocalLeaderboard, EachWeekStartsANewBoardAndEarlierWeeksStayReadable) {
    test::ScratchFolder dir;
    std::int64_t now = kMonday - 60;  // the last minute of a week
    // The variable is captured by reference, so later assignments to it change the week without
    // reopening the board. It must outlive the board.
    LocalLeaderboard board(dir / "leaderboard.db", [&] { return now; });
    ASSERT_TRUE(board.Update("WeekRank", Member("a", "Ann"), 300, false).ok());
    ASSERT_TRUE(board.Update("WeekRank", Member("b", "Bob"), 500, false).ok());
    EXPECT_EQ(Rows(board, "WeekRank", 0, 20), (std::vector<std::string>{"0 Bob 500", "1 Ann 300"}));

    // One minute on, the clock passes from week 2816 to 2817.
    now = kMonday;
    EXPECT_TRUE(Rows(board, "WeekRank", 0, 20).empty()) << "a new week's board starts empty";
    // Lower than last week's best, yet the best of this week.
    auto stored = board.Update("WeekRank", Member("a", "Ann"), 120, false);
    ASSERT_TRUE(stored.ok()) << stored.error.message;
    // 120 is kept although Ann had 300, because the comparison looks at the same week's entry
    // alone.
    EXPECT_EQ(*stored.value, 120);
    EXPECT_EQ(Rows(board, "WeekRank", 0, 20), (std::vector<std::string>{"0 Ann 120"}));
    // A query's version is the week number WeekOf gives, which is how an earlier board is reached.
    EXPECT_EQ(Rows(board, "WeekRank", 0, 20, 2816), (std::vector<std::string>{"0 Bob 500", "1 Ann 300"}));
    EXPECT_EQ(Rows(board, "WeekRank", 0, 20, 2817), (std::vector<std::string>{"0 Ann 120"}));

    // A whole week later, in a reopened file.
    now = kMonday + kWeek + 3600;
    // Now in week 2818, so the current board is empty while 2817 is read from the file.
    LocalLeaderboard reopened(dir / "leaderboard.db", [&] { return now; });
    EXPECT_TRUE(Rows(reopened, "WeekRank", 0, 20).empty());
    EXPECT_EQ(Rows(reopened, "WeekRank", 0, 20, 2817), (std::vector<std::string>{"0 Ann 120"}));
}

// A file written before the boards had weeks: its board is this week's, and the next week starts anew.
TEST(LocalLeaderboard, AnEarlierFileKeepsItsBoardAsThisWeeks) {
    test::ScratchFolder dir;
    const std::string path = dir / "leaderboard.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The table as it was without a week column, its key being statistic and member. It is
        // made through plain SQLite, since the class itself cannot be asked for the old layout.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE statistics (statistic TEXT NOT NULL, member TEXT NOT NULL, "
                               "nickname TEXT NOT NULL, username TEXT NOT NULL, value REAL NOT NULL, "
                               "PRIMARY KEY (statistic, member));"
                               "INSERT INTO statistics VALUES ('WeekRank', 'a', 'Ann', 'a', 900);"
                               "INSERT INTO statistics VALUES ('WeekRank', 'me', 'Me', 'me', 480);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // Closed before the board opens the same file, so no second connection is left on it.
        sqlite3_close(db);
    }
    std::int64_t now = kMonday + 3600;
    {
        LocalLeaderboard board(path, [&] { return now; });
        EXPECT_EQ(Rows(board, "WeekRank", 0, 20), (std::vector<std::string>{"0 Ann 900", "1 Me 480"}));
        // 300 is below the 480 taken over, so the old value is answered: rows from the old table
        // take part in the comparison like any other.
        auto stored = board.Update("WeekRank", Member("me", "Me"), 300, false);
        ASSERT_TRUE(stored.ok()) << stored.error.message;
        EXPECT_EQ(*stored.value, 480) << "the kept best is this week's";
    }
    LocalLeaderboard reopened(path, [&] { return now; });
    EXPECT_EQ(Rows(reopened, "WeekRank", 0, 20), (std::vector<std::string>{"0 Ann 900", "1 Me 480"}))
        << "the board is taken over once, not again at every opening";
    // The rows taken over belong to week 2817 alone, and the clock now stands in 2818.
    now += kWeek;
    EXPECT_TRUE(Rows(reopened, "WeekRank", 0, 20).empty());
}

TEST(LocalLeaderboard, AnswersTheSelectedFieldsAndRefusesWhatItDoesNotKeep) {
    test::ScratchFolder dir;
    LocalLeaderboard board(dir / "leaderboard.db");
    ASSERT_TRUE(board.Update("WeekRank", Member("a", "Ann"), 300, false).ok());

    LeaderboardQuery nicknames = Query(0, 20);
    nicknames.selectKeys = {"nickname"};
    auto top = board.Top({"WeekRank", LeaderboardHandle::kUsers}, nicknames);
    ASSERT_TRUE(top.ok() && top.value->size() == 1) << top.error.message;
    // Compares the whole map, so a username that was not selected must be absent. The object id is
    // answered without being asked for.
    EXPECT_EQ(top.value->front().member.fields, (std::map<std::string, std::string>{{"nickname", "Ann"}}));
    EXPECT_EQ(top.value->front().member.objectId, "a");

    struct Refused {
        const char* why;
        LeaderboardHandle handle;
        LeaderboardQuery query;
        const char* message;
    };
    LeaderboardQuery includeKeys = Query(0, 20), includeStatistics = Query(0, 20);
    includeKeys.includeKeys = {"avatar"};
    includeStatistics.includeStatistics = {"TotalRank"};
    // Each case differs from a valid query in one respect, and the board holds an entry, so the
    // refusal can only stem from that respect. It must be an error with code 400 and not an empty
    // list, which would look like a board without entries.
    const std::vector<Refused> refused = {
        {"another member type", {"WeekRank", "_Guild"}, Query(0, 20), "members of type '_Guild' are not kept"},
        {"a version below -1", {"WeekRank", LeaderboardHandle::kUsers}, Query(0, 20, -2), "no board has version -2"},
        {"included keys", {"WeekRank", LeaderboardHandle::kUsers}, includeKeys, "to include"},
        {"included statistics", {"WeekRank", LeaderboardHandle::kUsers}, includeStatistics, "to include"},
    };
    for (const Refused& r : refused) {
        auto answer = board.Top(r.handle, r.query);
        EXPECT_FALSE(answer.ok()) << r.why;
        EXPECT_EQ(answer.error.code, 400) << r.why;
        EXPECT_NE(answer.error.message.find(r.message), std::string::npos) << r.why << ": " << answer.error.message;
    }
}

}  // namespace
