/*
 * Exercises NetworkUtils, HttpConnection and NetworkTime against a live local server, covering
 * replies, failures, time-outs and what gets logged. Handlers run on server threads and leave what
 * they received in mutex-guarded fields, which the tests read back afterwards. Blocking calls
 * return their result directly. Callback and coroutine calls need frames to run, so those tests
 * pump the runtime until an optional is filled or the routine ends. Time-outs of HttpConnection
 * are measured in game time and are reached by advancing the runtime's clock.
 */
#include <gtest/gtest.h>
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

#include <optional>

#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/NetWork/Http/HttpConnection.h"
#include "MyCommon/NetWork/NetworkUtils.h"
#include "MyCommon/Scheduler/NetworkTime.h"
#include "engine/Engine.h"
#include "engine/net/HttpClient.h"
#include "support/HostileServer.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"
#include "support/TestHttpServer.h"

using namespace std::chrono;
using Common::HttpConnection;
using Common::NetworkTime;
using Common::NetworkUtils;
using engine::LogType;

namespace {

// Logging goes to a temporary folder; a real server on 127.0.0.1 answers.
class NetworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        Common::CLogger::Reset();
        engine::Application::SetPersistentDataPath(dir.path());
        auto& s = server.server();
        s.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("page body", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        // The tests using this route end by time-out or by destroying the manager, so none of them
        // expects the text set after Hold.
        s.Get("/silent", [this](const httplib::Request&, httplib::Response& res) {
            server.Hold();
            res.set_content("too late", "text/plain");
        });
        s.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            // httplib calls handlers on its own threads, so the lock is needed against the test
            // thread reading the same strings.
            std::lock_guard lock(m);
            field = req.get_param_value("log");
            res.set_content("stored", "text/plain");
        });
        s.Post("/json", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m);
            body = req.body;
            contentType = req.get_header_value("Content-Type");
            res.set_content("{\"ok\":true}", "application/json");
        });
        s.Get("/time", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m);
            authorization = req.get_header_value("Authorization");
            // An empty name means the reply carries no such header. The name is sent as stored,
            // which lets a test choose its letter case.
            if (!dateName.empty()) res.set_header(dateName, dateValue);
            res.set_content("tick", "text/plain");
        });
        s.Get("/long", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100000, 'L'), "text/plain");
        });
        s.Get("/picture.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(picture, "image/png");
        });
        // Started after the last route is registered, since httplib does not lock its handler
        // lists against a listener that is already serving.
        server.Start();
    }
    // Settings and the data path are reached through static calls and outlive the fixture, so a
    // time-out set by one test would otherwise carry into the next. This runs before the members
    // are destroyed, so the logger is reset while the folder object still exists.
    void TearDown() override {
        Common::CLogger::Reset();
        engine::Settings::Clear();
        engine::Application::SetPersistentDataPath(".");
    }
    // Builds a URL for a failure that happens before HTTP: no status and no body come back, unlike
    // /missing, which does reply.
    std::string Refused() { return "http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/"; }

    test::ScratchFolder dir;
    test::TestHttpServer server;
    engine::Runtime rt;
    test::LogCapture console;
    // Guards the strings on the next line, shared by handlers and tests. Hold it for short scopes:
    // a test that keeps it while making a request blocks the handler that has to answer. The
    // picture bytes are not covered; they are filled before the request that reads them.
    std::mutex m;
    std::string field, body, contentType, authorization, dateName, dateValue;
    std::string picture;  // bytes served at /picture.png
};

// What one callback reported, plus the game time and thread it arrived on, so a test can check
// when and where it ran as well as its arguments.
struct Outcome {
    bool isSuccess = false;
    std::string msg;
    float gameTime = 0;
    bool onMain = false;
};

class HttpConnectionTest : public NetworkTest {
  protected:
    // The base set-up comes first so that the server is up. The manager is placed by hand, which
    // gives the tests an object they can destroy; Instance is expected to return this one.
    void SetUp() override {
        NetworkTest::SetUp();
        manager = engine::GameObject::Create("HttpConnection")->AddComponent<HttpConnection>();
    }
    // The callback keeps a reference to the optional, so that variable must outlive the request. A
    // second call would overwrite the first outcome rather than show up as an extra one.
    Common::HttpConnCallback Into(std::optional<Outcome>& out) {
        return [&out](bool ok, const std::string& msg) {
            out = Outcome{ok, msg, engine::Time::time(), engine::MainThread::IsMainThread()};
        };
    }
    HttpConnection* manager = nullptr;
};

TEST_F(HttpConnectionTest, FormPostCallsBackWithTheReply) {
    engine::HttpForm form;
    // The line break inside the value checks that form encoding survives the trip: the server must
    // decode exactly the same characters.
    form.AddField("log", "line one\r\nline two");
    std::optional<Outcome> got;
    ASSERT_EQ(HttpConnection::Instance(), manager);
    HttpConnection::Instance()->RequestWithForm(server.Url("/form"), form, Into(got));
    // The callback must not run inside the request call itself; it is due only once frames are
    // pumped.
    EXPECT_FALSE(got);
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->isSuccess);
    EXPECT_EQ(got->msg, "stored");
    EXPECT_TRUE(got->onMain);
    std::lock_guard lock(m);
    EXPECT_EQ(field, "line one\r\nline two");
}

TEST_F(HttpConnectionTest, FailuresCallBackWithTheErrorText) {
    struct Case {
        std::string url;
        const char* fragment;
    } cases[] = {{server.Url("/missing"), "404"}, {Refused(), ""}};
    // An empty fragment is found in any string, so for the refused connection the text is checked
    // only for being non-empty and different from "timeout".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<Outcome> got;
        float started = engine::Time::time();
        manager->RequestWithForm(c.url, std::nullopt, Into(got));
        ASSERT_TRUE(test::PumpUntil(rt, [&] { return got.has_value(); }));
        EXPECT_FALSE(got->isSuccess);
        EXPECT_FALSE(got->msg.empty());
        EXPECT_NE(got->msg, "timeout");
        EXPECT_NE(got->msg.find(c.fragment), std::string::npos) << got->msg;
        EXPECT_LT(got->gameTime - started, 10.0f);  // not held until the time-out
    }
}

TEST_F(HttpConnectionTest, SilentServerTimesOutInGameTime) {
    std::optional<Outcome> got;
    // With no form the request has to go out as GET: /silent has no POST route, and httplib would
    // answer a POST with 404 at once instead of staying silent.
    manager->RequestWithForm(server.Url("/silent"), std::nullopt, Into(got), 10);
    // 9.9 s is short of the limit of 10, and the further 0.2 s brings the total to 10.1, just past
    // it.
    rt.AdvanceSeconds(9.9);
    EXPECT_FALSE(got);
    rt.AdvanceSeconds(0.2);
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isSuccess);
    EXPECT_EQ(got->msg, "timeout");
    EXPECT_GT(got->gameTime, 10.0f);
    EXPECT_EQ(rt.Get<engine::HttpClient>().activeCount(), 0);  // the exchange was dropped
}

TEST_F(HttpConnectionTest, TimeOutStopsWhileGameTimeStands) {
    std::optional<Outcome> got;
    manager->RequestWithForm(server.Url("/silent"), std::nullopt, Into(got), 1);
    // At scale 0 the 5 s advanced below add nothing to game time, so a limit of 1 s is not
    // reached. Once the scale is back at 1, 1.1 s is enough. A time-out kept in real time would
    // fire in the first stretch.
    engine::Time::SetTimeScale(0);
    rt.AdvanceSeconds(5);
    EXPECT_FALSE(got);
    engine::Time::SetTimeScale(1);
    rt.AdvanceSeconds(1.1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->msg, "timeout");
}

TEST_F(HttpConnectionTest, DestroyedManagerEndsWithoutCallback) {
    std::optional<Outcome> got;
    manager->RequestWithForm(server.Url("/silent"), std::nullopt, Into(got), 1);
    // These frames let the request get under way before its manager goes. Destruction takes effect
    // at the end of a frame, hence the frames after it as well.
    rt.RunFrames(2);
    engine::Destroy(manager->gameObject());
    rt.RunFrames(2);
    EXPECT_EQ(rt.Get<engine::HttpClient>().activeCount(), 0);
    // Goes past the 1 s limit to show that no late time-out reaches the callback either.
    rt.AdvanceSeconds(2);
    EXPECT_FALSE(got);
}

TEST_F(NetworkTest, BlockingFormsReturnTheBodyOfAnyReply) {
    // A 404 still yields its body here, whereas HttpConnection reports the same reply as a
    // failure.
    EXPECT_EQ(NetworkUtils::Get(server.Url("/missing")), "not here");
    EXPECT_EQ(NetworkUtils::Get(server.Url("/page")), "page body");
    EXPECT_TRUE(console.Contains(LogType::Log, "result= page body"));

    nlohmann::json data = {{"code", "ABC"}, {"n", 2}};
    EXPECT_EQ(NetworkUtils::Post(server.Url("/json"), data), "{\"ok\":true}");
    {
        // The inner scope releases the lock before the next Post. Its handler takes the same
        // mutex, so holding on to it would leave the blocking call waiting for a reply that cannot
        // come.
        std::lock_guard lock(m);
        EXPECT_EQ(nlohmann::json::parse(body), data);
        EXPECT_NE(body.find('\n'), std::string::npos);  // indented text
        EXPECT_EQ(contentType, "application/json");
    }
    // Text is sent exactly as given, while a json value is written out indented.
    EXPECT_EQ(NetworkUtils::Post(server.Url("/json"), "{\"raw\":1}"), "{\"ok\":true}");
    std::lock_guard lock(m);
    EXPECT_EQ(body, "{\"raw\":1}");
}

TEST_F(NetworkTest, ALongReplyIsReturnedWholeAndLoggedShort) {
    EXPECT_EQ(NetworkUtils::Get(server.Url("/long")), std::string(100000, 'L'));
    std::optional<std::pair<bool, std::string>> later;
    NetworkUtils::Get(server.Url("/long"), [&](bool ok, const std::string& text) { later.emplace(ok, text); });
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return later.has_value(); }));
    EXPECT_EQ(later->second.size(), 100000u);
    int logged = 0;
    for (const auto& line : console.lines()) {
        // A run of four letters picks out the lines that quote the body; other log lines are
        // skipped.
        if (line.text.find("LLLL") == std::string::npos) continue;
        ++logged;
        EXPECT_LT(line.text.size(), 1024u);
        EXPECT_NE(line.text.find("(100000 bytes in all)"), std::string::npos);
    }
    // One line comes from the blocking call and one from the callback form, so both must shorten
    // what they log.
    EXPECT_EQ(logged, 2);
}

TEST_F(NetworkTest, AnEndlessOrSilentServerGivesNoValue) {
    // The flood ends at its size limit, however long the time-out; the silence at the time-out.
    engine::Settings::Set("net.timeout_seconds", "600");
    test::HostileServer endless(test::HostileServer::Behaviour::Endless);
    EXPECT_EQ(NetworkUtils::Get(endless.Url("/")), std::nullopt);
    EXPECT_TRUE(console.Contains(LogType::Error, "larger than its limit"));
    // The new value has to count for the very next call, so the setting cannot be read once and
    // kept.
    engine::Settings::Set("net.timeout_seconds", "1");
    test::HostileServer silent(test::HostileServer::Behaviour::Silent);
    EXPECT_EQ(NetworkUtils::Get(silent.Url("/")), std::nullopt);
}

TEST(NetworkTimeOut, IsShortByDefaultAndRefusesValuesOutOfRange) {
    engine::Debug::SetConsoleEcho(false);
    // Values up to and including 3600 are taken as they stand; zero, negative, too large or
    // non-numeric ones fall back to 10. The "nan" case matters because comparisons with it are
    // false, so a check that merely rejects values below or above the bounds would let it through.
    const std::pair<const char*, double> cases[] = {
        {nullptr, 10}, {"2.5", 2.5}, {"3600", 3600}, {"0", 10}, {"-1", 10}, {"1e300", 10}, {"nan", 10}, {"soon", 10},
    };
    for (const auto& [value, seconds] : cases) {
        engine::Settings::Clear();
        if (value) engine::Settings::Set("net.timeout_seconds", value);
        EXPECT_EQ(NetworkUtils::TimeoutSeconds(), seconds) << (value ? value : "(unset)");
    }
    // This test has no fixture to tidy up after it, so it clears the last value itself.
    engine::Settings::Clear();
}

TEST_F(NetworkTest, BlockingFailureIsLoggedAndGivesNoValue) {
    std::string url = Refused();
    EXPECT_EQ(NetworkUtils::Get(url), std::nullopt);
    EXPECT_TRUE(console.Contains(LogType::Error, url));
}

TEST_F(NetworkTest, CallbackFormsAnswerOnTheMainThread) {
    std::optional<std::pair<bool, std::string>> get, post, failed;
    bool onMain = false;
    NetworkUtils::Get(server.Url("/page"), [&](bool ok, const std::string& text) {
        get.emplace(ok, text);
        onMain = engine::MainThread::IsMainThread();
    });
    NetworkUtils::Post(server.Url("/json"), nlohmann::json{{"a", 1}},
                       [&](bool ok, const std::string& text) { post.emplace(ok, text); });
    NetworkUtils::Get(Refused(), [&](bool ok, const std::string& text) { failed.emplace(ok, text); });
    // The three requests are in flight together and may finish in any order, so the wait is for
    // all of them. It also keeps the captured locals alive until the last callback has run.
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return get && post && failed; }));
    EXPECT_EQ(*get, (std::pair<bool, std::string>(true, "page body")));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(*post, (std::pair<bool, std::string>(true, "{\"ok\":true}")));
    EXPECT_FALSE(failed->first);
    EXPECT_FALSE(failed->second.empty());
    EXPECT_TRUE(console.Contains(LogType::Log, "result for " + server.Url("/page") + " is page body"));
    EXPECT_TRUE(console.Contains(LogType::Error, "NetworkUtils"));
    std::lock_guard lock(m);
    EXPECT_EQ(body, "{\"a\":1}");  // compact text
}

TEST_F(NetworkTest, NetworkTimeReadsTheDateHeaderInAnyCase) {
    engine::Settings::Set("net.time_url", server.Url("/time"));
    const auto expected = sys_days{year{2024} / March / 5} + hours{9} + minutes{7} + seconds{2};
    for (const char* name : {"Date", "date", "DATE"}) {
        SCOPED_TRACE(name);
        {
            // Released before the request below, because the /time handler locks the same mutex.
            std::lock_guard lock(m);
            dateName = name;
            dateValue = "Tue, 05 Mar 2024 09:07:02 GMT";
        }
        EXPECT_EQ(NetworkTime::GetNetworkTime(), expected);
    }
    std::lock_guard lock(m);
    // The clock request must carry no credentials.
    EXPECT_TRUE(authorization.empty());
    EXPECT_EQ(console.Count(LogType::Error), 0);
}

TEST_F(NetworkTest, NetworkTimeFailuresGiveTheMinimumDate) {
    // A reply without a Date header gives the minimum date quietly. An unreadable date, an error
    // status, a failed connection and an empty URL give the same date but also log an error.
    struct Case {
        std::string url;
        const char* header;  // nullptr: no Date header
        bool logged;
    } cases[] = {
        {server.Url("/time"), nullptr, false},
        {server.Url("/time"), "yesterday", true},
        {server.Url("/missing"), nullptr, true},
        {Refused(), nullptr, true},
        {"", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " / " + (c.header ? c.header : "-"));
        engine::Settings::Set("net.time_url", c.url);
        {
            std::lock_guard lock(m);
            dateName = c.header ? "Date" : "";
            dateValue = c.header ? c.header : "";
        }
        // Drops the lines of earlier cases, since the first two share a URL and so the same
        // expected text.
        console.Clear();
        EXPECT_EQ(NetworkTime::GetNetworkTime(), NetworkTime::MinValue);
        EXPECT_EQ(console.Contains(LogType::Error, "从" + c.url + " 获取网络时间错误："), c.logged);
    }
    EXPECT_EQ(NetworkTime::MinValue.time_since_epoch(), (sys_days{year{1} / January / 1}).time_since_epoch());
}

// Three layouts of the same instant must agree, including the two-digit year 94 read as 1994 and a
// day padded with a space. Letter case is ignored. Impossible values are refused rather than
// carried over: 30 February does not become 1 March, and hour 24 does not become the next day.
// Missing seconds or a zone other than GMT are refused too.
TEST(NetworkTimeParse, HttpDateForms) {
    const auto nov6 = sys_days{year{1994} / November / 6} + hours{8} + minutes{49} + seconds{37};
    struct Case {
        const char* text;
        std::optional<NetworkTime::DateTime> want;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", nov6},
        {"Sunday, 06-Nov-94 08:49:37 GMT", nov6},
        {"Sun Nov  6 08:49:37 1994", nov6},
        {"sun, 06 nov 1994 08:49:37 gmt", nov6},
        {"Thu, 29 Feb 2024 23:59:59 GMT",
         sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{59}},
        {"Fri, 30 Feb 2024 10:00:00 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt},
        {"Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49 GMT", std::nullopt},
        {"Sun, 06 Nov 1994 08:49:37 CET", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NetworkTime::ParseHttpDate(c.text), c.want) << c.text;
}

}  // namespace

namespace {

// Has no behaviour of its own; it gives the tests a component on which to start the BindImage
// coroutine.
class Starter : public engine::Behaviour {
    ZORBEL_COMPONENT(Starter)
};

TEST_F(NetworkTest, BindImageShowsTheDownloadedPicture) {
    // PNG is lossless, so the colour can be compared exactly after the round trip. Pixel (2, 1) is
    // the far corner of a 3 by 2 picture, and the single colour means that row order is not
    // tested.
    engine::Texture source(3, 2, engine::Color32{10, 200, 30, 255});
    ASSERT_TRUE(source.SavePNG(dir.file("p.png")));
    picture = test::ReadFile(dir.file("p.png"));

    auto* go = engine::GameObject::Create("picture");
    auto* image = go->AddComponent<engine::Image>();
    auto* starter = go->AddComponent<Starter>();
    auto routine = starter->StartCoroutine(NetworkUtils::BindImage(server.Url("/picture.png"), image));
    // The routine ends on failure as well as on success, so its end proves nothing until the
    // sprite is checked.
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return !routine.running(); }));
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->texture()->width(), 3);
    EXPECT_EQ(image->sprite->texture()->GetPixel(2, 1), (engine::Color32{10, 200, 30, 255}));
}

TEST_F(NetworkTest, BindImageFailuresAreLoggedAndTheImageKeepsItsPicture) {
    auto* go = engine::GameObject::Create("picture");
    auto* image = go->AddComponent<engine::Image>();
    auto* starter = go->AddComponent<Starter>();
    struct Case {
        std::string url;
        bool withImage;
        const char* line;
    } cases[] = {{server.Url("/missing"), true, "Load image failed"},
                 {server.Url("/page"), true, "Load image failed"},  // 200, but not a picture
                 {"   ", true, "mediaUrl is empty"},
                 {server.Url("/picture.png"), false, "BindImage rawImage is null"}};
    // All cases share one image that starts without a sprite, so each must leave it empty for the
    // next check to mean anything.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Two cases in a row expect the same line, so without this the second could pass on the
        // first one's output.
        console.Clear();
        auto routine = starter->StartCoroutine(
            NetworkUtils::BindImage(c.url, c.withImage ? engine::Ref<engine::Image>(image) : nullptr));
        ASSERT_TRUE(test::PumpUntil(rt, [&] { return !routine.running(); }));
        EXPECT_TRUE(console.Contains(LogType::Log, c.line));
        EXPECT_FALSE(image->sprite);
    }
}

}  // namespace
