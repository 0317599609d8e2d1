/*
 * Checks a recorder that appends time-stamped, levelled lines to a log file named after it in the
 * persistent data folder. Creating a recorder moves an existing file of that name aside as
 * "-prev", so tests that need an old file write it first. Most tests then inject a fixed clock,
 * log, and compare the file byte for byte or read it back through the recorder. Write failures
 * reach an optional callback instead of the caller.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/Logger/FileLogRecorder.h"
#include "engine/Engine.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

using Common::FileLogRecorder;
namespace fs = std::filesystem;

namespace {

// Takes the date as people write it and converts to the std::tm convention, where years count from
// 1900 and months from 0: 2024 and 3 become 124 and 2. Weekday and day of year stay 0, so the
// result suits only code that reads the six fields set here.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class FileLogRecorderTest : public ::testing::Test {
  protected:
    // The path must be in place before a test creates its recorder, because the constructor
    // already looks for the old file there.
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        Common::CLogger::Reset();
        engine::Application::SetPersistentDataPath(dir.path());
    }
    void TearDown() override {
        Common::CLogger::Reset();
        engine::Application::SetPersistentDataPath(".");
    }
    test::ScratchFolder dir;
};

// Entries end in "\r\n" while a line break inside a message stays a bare "\n", so splitting on
// "\r\n" still gives one piece per entry. An empty view is written as "null". The colon after the
// level is the full-width character, not the ASCII one.
TEST_F(FileLogRecorderTest, LinesAreWrittenByteForByte) {
    FileLogRecorder r("general");
    r.SetLocalTimeSource([] { return At(2024, 3, 5, 9, 7, 2); });
    r.Log("ready");
    r.LogWarn("low");
    r.LogError("OpenChest失败");
    r.LogError("first\nsecond");
    r.Log(std::string_view());
    EXPECT_EQ(test::ReadFile(dir / "general.log"),
              "[INFO：2024-3-5 9:7:2]ready\r\n"
              "[WARN：2024-3-5 9:7:2]low\r\n"
              "[ERROR：2024-3-5 9:7:2]OpenChest失败\r\n"
              "[ERROR：2024-3-5 9:7:2]first\nsecond\r\n"
              "[INFO：2024-3-5 9:7:2]null\r\n");
}

TEST_F(FileLogRecorderTest, TimeStampHasNoLeadingZeros) {
    struct Case {
        std::tm at;
        const char* text;
    } cases[] = {
        {At(2025, 1, 9, 8, 5, 3), "2025-1-9 8:5:3"},
        {At(2024, 12, 31, 23, 59, 59), "2024-12-31 23:59:59"},
        {At(2000, 1, 1, 0, 0, 0), "2000-1-1 0:0:0"},
        {At(2024, 10, 10, 10, 10, 10), "2024-10-10 10:10:10"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileLogRecorder::FormatTimeStamp(c.at), c.text);
}

TEST_F(FileLogRecorderTest, OldFileBecomesPrevAndTheOlderOneGoes) {
    // Both generations exist beforehand: the last run must overwrite the older "-prev" file, so
    // that no more than one old log is kept.
    test::WriteText(dir / "Brelvok.log", "last run\r\n");
    test::WriteText(dir / "Brelvok-prev.log", "two runs ago\r\n");
    FileLogRecorder r("Brelvok");
    r.SetLocalTimeSource([] { return At(2024, 3, 5, 9, 7, 2); });
    r.Log("new");
    EXPECT_EQ(test::ReadFile(dir / "Brelvok-prev.log"), "last run\r\n");
    EXPECT_EQ(test::ReadFile(dir / "Brelvok.log"), "[INFO：2024-3-5 9:7:2]new\r\n");
    EXPECT_EQ(r.prevLogFilePath(), dir / "Brelvok-prev.log");
    EXPECT_EQ(r.GetPrevContent(), std::string(FileLogRecorder::PrevSeparator) + "\r\nlast run\r\n");
    EXPECT_EQ(FileLogRecorder::PrevSeparator.size(), 34u + 4u + 35u);
}

// Without an earlier log the previous path is empty, and the content is the text "NULL", not an
// empty string.
TEST_F(FileLogRecorderTest, WithoutAnOldFileNoPrevIsMade) {
    FileLogRecorder r("Brelvok");
    EXPECT_TRUE(r.prevLogFilePath().empty());
    EXPECT_FALSE(fs::exists(dir / "Brelvok-prev.log"));
    EXPECT_EQ(r.GetPrevContent(), "NULL");
}

// The folder name also contains ".log". Replacing the first ".log" in the whole path would point
// into a "logs-prev.log" folder; only the file name at the end may change.
TEST_F(FileLogRecorderTest, FolderNamedLikeALogFileIsLeftAlone) {
    const std::string folder = dir / "logs.log";
    engine::Application::SetPersistentDataPath(folder);
    test::WriteText(folder + "/Brelvok.log", "before\r\n");
    FileLogRecorder r("Brelvok");
    EXPECT_EQ(r.LogFilePath(), folder + "/Brelvok.log");
    EXPECT_EQ(r.prevLogFilePath(), folder + "/Brelvok-prev.log");
    EXPECT_EQ(test::ReadFile(folder + "/Brelvok-prev.log"), "before\r\n");
    EXPECT_FALSE(fs::exists(dir / "logs-prev.log"));
}

TEST_F(FileLogRecorderTest, ContentReadBackLeavesWritesAtTheEnd) {
    FileLogRecorder r("general");
    r.SetLocalTimeSource([] { return At(2024, 1, 2, 3, 4, 5); });
    r.Log("a");
    EXPECT_EQ(r.GetContent(), "[INFO：2024-1-2 3:4:5]a\r\n");
    // Logging after a read must still append. If reading left the position at the start of the
    // file, this entry would overwrite "a".
    r.Log("b");
    EXPECT_EQ(r.GetContent(), "[INFO：2024-1-2 3:4:5]a\r\n[INFO：2024-1-2 3:4:5]b\r\n");
}

// No clock is injected, so the pattern accepts any time. Each message carries its thread and line
// number plus 64 "x", so a line cut or mixed with another fails to match.
TEST_F(FileLogRecorderTest, ConcurrentWritersGiveWholeLines) {
    FileLogRecorder r("general");
    constexpr int kThreads = 8, kLines = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&r, t] {
            for (int i = 0; i < kLines; ++i) {
                std::ostringstream text;
                text << 't' << t << '-' << i << std::string(64, 'x');
                r.LogWarn(text.str());
            }
        });
    // All writers must be done before the file is read, or the total would fall short.
    for (auto& th : threads) th.join();

    std::string content = test::ReadFile(dir / "general.log");
    const std::regex line(R"(\[WARN：\d+-\d+-\d+ \d+:\d+:\d+\]t(\d+)-(\d+)x{64})");
    std::vector<int> next(kThreads, 0);
    std::size_t start = 0;
    int count = 0;
    while (start < content.size()) {
        std::size_t end = content.find("\r\n", start);
        // Stopping here matters: npos + 2 wraps round to 1, and the loop would start again near
        // the beginning.
        ASSERT_NE(end, std::string::npos);
        std::smatch m;
        std::string text = content.substr(start, end - start);
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        int t = std::stoi(m[1]), i = std::stoi(m[2]);
        // Counting up per thread also catches lost and doubled lines. No order is asked for
        // between threads.
        EXPECT_EQ(i, next[t]++);  // each thread's lines in its own order
        ++count;
        start = end + 2;
    }
    EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(FileLogRecorderTest, FailedWriteIsReportedOnceAndNotRetried) {
    // Opening /dev/full works but each write to it fails as if the disk were full, so the link
    // makes the recorder's file one that cannot be written.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    fs::create_symlink("/dev/full", dir / "full.log");
    std::vector<std::string> reports;
    FileLogRecorder r("full", [&](const std::string& m) { reports.push_back(m); });
    reports.clear();  // the copy of a device file aside is refused; only the write matters here
    r.Log("lost");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("full.log"), std::string::npos) << reports[0];
    // "Once" means per call: the second failed line adds exactly one report, and the first line is
    // not tried again.
    r.Log("lost again");
    EXPECT_EQ(reports.size(), 2u);
}

}  // namespace
