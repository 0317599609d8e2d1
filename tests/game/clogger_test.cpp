/*
 * Tests the logger from end to end: what reaches the console, what is written to the general, time
 * and resource files, and what is uploaded over HTTP. Each test has its own scratch folder as the
 * data path and a capture of the console, and fixes the clock where whole lines are compared. The
 * logger's state is static, so it is reset around each test, and its files are prepared before its
 * first use because that use rotates them. The upload tests add a local server and a running
 * engine that drives the requests.
 */
#include "MyCommon/Logger/CLogger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "MyCommon/Logger/FileLogRecorder.h"
#include "MyCommon/NetWork/Http/HttpConnection.h"
#include "engine/Engine.h"
#include "engine/net/HttpClient.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"
#include "support/TestHttpServer.h"

using Common::CLogger;
using engine::LogType;
namespace fs = std::filesystem;

namespace {

// tm_year counts from 1900 and tm_mon from 0, so 124 and 2 give March 2024. The one-digit values
// show that the stamp is not padded with zeros: "2024-3-5 9:7:2".
std::tm March5() {
    std::tm t{};
    t.tm_year = 124, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 9, t.tm_min = 7, t.tm_sec = 2;
    return t;
}

class CLoggerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        CLogger::Reset();
        // Set after the reset and before any logging, so that the files land in this test's
        // folder.
        engine::Application::SetPersistentDataPath(dir.path());
    }
    // Tests leave switches off, the logger hooked up and settings changed; this keeps them from
    // reaching the next test.
    void TearDown() override {
        CLogger::Reset();
        engine::Settings::Clear();
        engine::Application::SetPersistentDataPath(".");
    }
    // The general file, with its lines' time stamps fixed.
    void FixClock() { CLogger::generalRecorder().SetLocalTimeSource(March5); }
    std::string General() { return test::ReadFile(dir / "Brelvok.log"); }

    test::ScratchFolder dir;
    test::LogCapture console;
};

TEST_F(CLoggerTest, ANullCStringIsWrittenAsNull) {
    FixClock();
    // A typed pointer picks the C-string overload; a bare nullptr could be ambiguous.
    const char* none = nullptr;
    CLogger::Log(none);
    // The second argument is the colour, so a null colour is covered as well.
    CLogger::ForceLog(none, none);
    CLogger::LogWarn(none);
    CLogger::LogError(none);
    EXPECT_EQ(General(),
              "[INFO：2024-3-5 9:7:2]null\r\n"
              "[INFO：2024-3-5 9:7:2]null\r\n"
              "[WARN：2024-3-5 9:7:2]null\r\n"
              "[ERROR：2024-3-5 9:7:2]null\r\n");
    EXPECT_TRUE(console.Contains(LogType::Log, "null"));
    EXPECT_TRUE(console.Contains(LogType::Error, "null"));
}

TEST_F(CLoggerTest, ReportsReachConsoleAndGeneralFile) {
    FixClock();
    CLogger::Log("x");
    CLogger::LogWarn("careful");
    CLogger::LogError("OpenChest失败");
    // LogError_Debug reports as a warning in both places despite its name, and Log_Debug reaches
    // neither.
    CLogger::LogError_Debug("debug only");
    CLogger::Log_Debug("never");
    EXPECT_EQ(General(),
              "[INFO：2024-3-5 9:7:2]x\r\n"
              "[WARN：2024-3-5 9:7:2]careful\r\n"
              "[ERROR：2024-3-5 9:7:2]OpenChest失败\r\n"
              "[WARN：2024-3-5 9:7:2]debug only\r\n");
    EXPECT_TRUE(console.Contains(LogType::Log, "x"));
    EXPECT_TRUE(console.Contains(LogType::Warning, "careful"));
    EXPECT_TRUE(console.Contains(LogType::Error, "OpenChest失败"));
    EXPECT_TRUE(console.Contains(LogType::Warning, "debug only"));
    EXPECT_FALSE(console.Contains("never"));
}

TEST_F(CLoggerTest, ColourTagsOnlyOnTheConsole) {
    struct Case {
        const char* color;
        const char* console;
    } cases[] = {{"red", "<color=red>x</color>"}, {" ", "x"}, {"", "x"}, {"\t\n", "x"}};
    FixClock();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color);
        // Earlier cases would otherwise stay in the capture and break the count of one line.
        console.Clear();
        CLogger::Log("x", c.color);
        auto lines = console.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.console);
    }
    std::string expected;
    // The file gets the same plain line in all four cases, the coloured one included.
    for (int i = 0; i < 4; ++i) expected += "[INFO：2024-3-5 9:7:2]x\r\n";
    EXPECT_EQ(General(), expected);
}

TEST_F(CLoggerTest, SwitchesSilenceTheirLevels) {
    FixClock();
    CLogger::enableLog = false;
    CLogger::enableWarnLog = false;
    CLogger::Log("info");
    CLogger::LogWarn("warn");
    // The error switch is still on here, so it is the warning switch that silences this call.
    CLogger::LogError_Debug("debug warn");
    CLogger::LogTimeStamp("boot");
    // ForceLog is written although enableLog is off, and it is the one line expected on the
    // console and in the file.
    CLogger::ForceLog("forced");
    CLogger::enableErrorLog = false;
    CLogger::LogError("error");
    // Exceptions obey the error switch too.
    CLogger::LogException(std::runtime_error("thrown"));
    EXPECT_EQ(General(), "[INFO：2024-3-5 9:7:2]forced\r\n");
    ASSERT_EQ(console.lines().size(), 1u);
    // A silenced time stamp does not even create its file.
    EXPECT_FALSE(fs::exists(dir / "time.log"));
}

// At first use the current file becomes the previous one, and the older previous file is lost.
// Only one earlier run is kept.
TEST_F(CLoggerTest, FirstUseRotatesTheGeneralFile) {
    test::WriteText(dir / "Brelvok.log", "last run\r\n");
    test::WriteText(dir / "Brelvok-prev.log", "two runs ago\r\n");
    EXPECT_EQ(General(), "last run\r\n");  // nothing happens before the logger is used
    CLogger::LogError("first");
    EXPECT_EQ(test::ReadFile(dir / "Brelvok-prev.log"), "last run\r\n");
    std::string now = General();
    // The clock is not fixed in this test, so the line is checked by its start and end, leaving
    // out the stamp.
    EXPECT_TRUE(now.starts_with("[ERROR：")) << now;
    EXPECT_TRUE(now.ends_with("]first\r\n")) << now;
}

TEST_F(CLoggerTest, ExceptionIsMessageThenType) {
    FixClock();
    CLogger::LogException(std::invalid_argument("bad slot"));
    // A plain line feed separates the message from the type, while "\r\n" ends the whole record.
    EXPECT_EQ(General(), "[ERROR：2024-3-5 9:7:2]bad slot\nstd::invalid_argument\r\n");
    EXPECT_TRUE(console.Contains(LogType::Error, "bad slot\nstd::invalid_argument"));
}

TEST_F(CLoggerTest, TimeAndResourceFilesTakeNoConsoleOutput) {
    // Each recorder has its own time source; fixing the general one would not affect these two.
    CLogger::timeRecorder().SetLocalTimeSource(March5);
    CLogger::resRecorder().SetLocalTimeSource(March5);
    console.Clear();
    CLogger::LogTimeStamp("boot");
    CLogger::LogResource("atlas loaded");
    // The stamp also carries the elapsed milliseconds, 0 for the first one after a reset.
    EXPECT_EQ(test::ReadFile(dir / "time.log"), "[INFO：2024-3-5 9:7:2]boot[elapsedMs=0]\r\n");
    EXPECT_EQ(test::ReadFile(dir / "resource.log"), "[INFO：2024-3-5 9:7:2]atlas loaded\r\n");
    EXPECT_TRUE(console.lines().empty());
}

// Not derived from std::exception, so it has no message and only its type can be reported.
struct CustomFault {};
// Checks that the thrown type is named, not the std::runtime_error it derives from.
struct DerivedError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// After Init, errors raised through the engine are written to the general file as well. The
// logger's own errors also pass through the engine's console, so "own" appearing once shows that
// they are not recorded a second time on the way back.
TEST_F(CLoggerTest, AfterInitEveryErrorIsWrittenOnce) {
    FixClock();
    CLogger::Init();
    CLogger::Init();  // a second call changes nothing
    ASSERT_TRUE(CLogger::isInit());
    EXPECT_TRUE(CLogger::generalRecorder().supportMTR());

    CLogger::LogError("own");
    engine::Debug::LogError("engine error");
    // Joining before the next call keeps the worker's line at a fixed place in the file.
    std::thread([] { engine::Debug::LogError("worker error"); }).join();
    // Warnings sent straight to the engine are not copied to the file, so this has no line below.
    engine::Debug::LogWarning("engine warning");
    // Guarded catches what the function throws and reports it, so the test goes on after each
    // throw.
    engine::Guarded("test", [] { throw DerivedError("derived"); });
    engine::Guarded("test", [] { throw std::logic_error("base-like"); });
    engine::Guarded("test", [] { throw CustomFault{}; });

    // Engine errors end with an extra line feed before "\r\n", where an exception has its type.
    // CustomFault shows the reverse: an empty message, then the type.
    const std::string expected =
        "[ERROR：2024-3-5 9:7:2]own\r\n"
        "[ERROR：2024-3-5 9:7:2]engine error\n\r\n"
        "[ERROR：2024-3-5 9:7:2]worker error\n\r\n"
        "[ERROR：2024-3-5 9:7:2]derived\n" +
        std::string("(anonymous namespace)::DerivedError") +
        "\r\n"
        "[ERROR：2024-3-5 9:7:2]base-like\nstd::logic_error\r\n"
        "[ERROR：2024-3-5 9:7:2]\n(anonymous namespace)::CustomFault\r\n";
    EXPECT_EQ(General(), expected);
}

TEST_F(CLoggerTest, FailingGeneralFileReportsToTheConsoleOnly) {
    // On Linux /dev/full can be opened but refuses every write with "no space left", which gives a
    // write failure without filling a disk. Systems without it skip the test.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    fs::create_symlink("/dev/full", dir / "Brelvok.log");
    CLogger::Init();
    // Cleared after Init so that the count below covers just the one report.
    console.Clear();
    CLogger::LogError("cannot be kept");
    // The report itself, then one line saying the file write failed; nothing loops.
    auto lines = console.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "cannot be kept");
    EXPECT_NE(lines[1].text.find("Brelvok.log"), std::string::npos) << lines[1].text;
}

// Here the general file still works, so the failed write to the time file is recorded there as an
// error with the full path.
TEST_F(CLoggerTest, FailingTimeFileIsReportedInTheGeneralFile) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    FixClock();
    fs::create_symlink("/dev/full", dir / "time.log");
    CLogger::LogTimeStamp("boot");
    std::string general = General();
    EXPECT_NE(general.find("[ERROR：2024-3-5 9:7:2]cannot write the log file " + (dir / "time.log")),
              std::string::npos)
        << general;
}

class CLoggerUploadTest : public CLoggerTest {
  protected:
    void SetUp() override {
        CLoggerTest::SetUp();
        // The handler runs on the server's thread while the test reads posts, so both sides take
        // the mutex. It stores the field name with its value, since the field tells which log was
        // sent.
        server.server().Post("/upload", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m);
            for (const char* field : {"log", "time", "resource"})
                if (req.has_param(field)) posts.emplace_back(field, req.get_param_value(field));
            res.set_content("ok", "text/plain");
        });
        server.Start();
        // The manager is placed in the scene, as the game's scene would hold it.
        engine::GameObject::Create("HttpConnection")->AddComponent<Common::HttpConnection>();
    }
    // Locks the mutex itself, so it must not be called while the test holds m; the tests take
    // their lock after PumpUntil has returned.
    std::size_t PostCount() {
        std::lock_guard lock(m);
        return posts.size();
    }

    test::TestHttpServer server;
    engine::Runtime rt;
    std::mutex m;
    std::vector<std::pair<std::string, std::string>> posts;
};

TEST_F(CLoggerUploadTest, NoAddressSendsNothing) {
    // Written first so there is a log that could be sent; the missing address is then the one
    // reason for sending nothing.
    CLogger::LogError("kept local");
    CLogger::SendGeneralLogToWeb();
    CLogger::SendTimeLogToWeb();
    rt.RunFrames(5);
    EXPECT_EQ(rt.Get<engine::HttpClient>().activeCount(), 0);
    EXPECT_EQ(PostCount(), 0u);
}

TEST_F(CLoggerUploadTest, GeneralUploadSendsCurrentThenPrevious) {
    // Written before the logger's first use, so the rotation turns it into the previous file and
    // the upload has two files to send.
    test::WriteText(dir / "Brelvok.log", "last run\r\n");
    engine::Settings::Set("log.upload_url", server.Url("/upload"));
    FixClock();
    EXPECT_EQ(CLogger::webLogUrl(), server.Url("/upload"));
    CLogger::LogError("OpenChest失败");
    CLogger::SendGeneralLogToWeb();
    // Requests advance as the engine runs frames, so the test pumps until both have arrived.
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return PostCount() == 2; }));
    std::lock_guard lock(m);
    // The two posts may arrive in either order. Sorting by length, longest first, puts the
    // previous file with its separator line at index 0.
    std::sort(posts.begin(), posts.end(), [](auto& a, auto& b) { return a.second.size() > b.second.size(); });
    EXPECT_EQ(posts[0],
              (std::pair<std::string, std::string>(
                  "log", std::string(Common::FileLogRecorder::PrevSeparator) + "\r\nlast run\r\n")));
    EXPECT_EQ(posts[1],
              (std::pair<std::string, std::string>("log", "[ERROR：2024-3-5 9:7:2]OpenChest失败\r\n")));
}

TEST_F(CLoggerUploadTest, TimeAndResourceUploadsUseTheirFields) {
    // Sets the address directly on the logger, without going through the settings as the test
    // above does.
    CLogger::SetWebLogUrl(server.Url("/upload"));
    CLogger::timeRecorder().SetLocalTimeSource(March5);
    CLogger::LogTimeStamp("boot");
    CLogger::SendTimeLogToWeb();
    CLogger::SendResourceLogToWeb();
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return PostCount() == 2; }));
    std::lock_guard lock(m);
    // Pairs sort by field name first, so "resource" comes before "time".
    std::sort(posts.begin(), posts.end());
    // Nothing was logged as a resource, yet the upload still goes out with an empty value.
    EXPECT_EQ(posts[0], (std::pair<std::string, std::string>("resource", "")));
    EXPECT_EQ(posts[1],
              (std::pair<std::string, std::string>("time", "[INFO：2024-3-5 9:7:2]boot[elapsedMs=0]\r\n")));
}

// With no earlier run on disk, the text "NULL" is sent in place of the previous file, so two posts
// still arrive. It must appear exactly once, as the other post carries the current file.
TEST_F(CLoggerUploadTest, PreviousFileMissingSendsNull) {
    CLogger::SetWebLogUrl(server.Url("/upload"));
    CLogger::SendGeneralLogToWeb();
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return PostCount() == 2; }));
    std::lock_guard lock(m);
    EXPECT_TRUE(std::count(posts.begin(), posts.end(), std::pair<std::string, std::string>("log", "NULL")) ==
                1);
}

}  // namespace
