/*
 * Exercises HttpClient against a local test server: result kinds, headers, form and raw bodies,
 * timeouts, aborts and throwing callbacks. Send returns an operation at once and its callback runs
 * later, on the main thread during a frame, so the tests have to pump the runtime until a reply
 * shows up. SendBlocking is the exception and needs no frames. The server's handlers run on
 * threads of its own, so what /echo records is shared with the test under a mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/net/HttpClient.h"
#include "support/LogCapture.h"
#include "support/TestHttpServer.h"

using namespace engine;

namespace {

class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        auto& s = server.server();
        // The routes are all registered before Start, so no request can meet a half-built table.
        s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Reply-Id", "42");
            res.set_content("hello", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        s.Get("/badgzip", [](const httplib::Request&, httplib::Response& res) {
            // Claims gzip for a body that is plain text: the exchange itself succeeds with status
            // 200 and the decoding fails.
            res.set_header("Content-Encoding", "gzip");
            res.set_content("this is not gzip data at all", "text/plain");
        });
        s.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            // Blocks the handler, so the client gets no reply in the meantime. The tests use it
            // for timeouts and for an abort.
            server.Hold();
            res.set_content("late", "text/plain");
        });
        s.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            // Runs on a server thread, hence the lock; the tests take the same one before reading
            // these fields.
            std::lock_guard lock(m);
            lastBody = req.body;
            lastContentType = req.get_header_value("Content-Type");
            lastToken = req.get_header_value("X-Token");
            // Copies just these parameter names. A test that posts another field has to add it
            // here.
            for (const char* name : {"log", "time", "odd"})
                if (req.has_param(name)) params[name] = req.get_param_value(name);
            res.set_content("posted", "text/plain");
        });
        server.Start();
    }

    // Sends and runs frames until the callback has run; the response it saw.
    HttpResponse Exchange(HttpRequest request) {
        // The optional tells "not called yet" from an empty response, and it holds a copy because
        // the callback gets only a reference.
        std::optional<HttpResponse> seen;
        rt.Get<HttpClient>().Send(std::move(request), [&](const HttpResponse& r) { seen = r; });
        EXPECT_TRUE(test::PumpUntil(rt, [&] { return seen.has_value(); }));
        // If no reply came, the failure is already recorded above and the caller gets a default
        // response to go on with.
        return seen.value_or(HttpResponse{});
    }

    // The server outlives the runtime, whose client holds its kept-alive connections.
    test::TestHttpServer server;
    Runtime rt;
    std::mutex m;
    std::string lastBody, lastContentType, lastToken;
    std::map<std::string, std::string> params;
};

TEST_F(HttpClientTest, GetCompletesInALaterFrameOnTheMainThread) {
    std::atomic<bool> calledInsideSend{false};
    bool done = false, onMain = false;
    std::int64_t sentFrame = Time::frameCount(), doneFrame = -1;
    HttpResponse seen;
    auto op = rt.Get<HttpClient>().Send(HttpRequest::Get(server.Url("/ok")), [&](const HttpResponse& r) {
        seen = r;
        done = true;
        onMain = MainThread::IsMainThread();
        doneFrame = Time::frameCount();
    });
    // Read straight after Send and before a frame has run, so it would catch a callback made from
    // inside Send.
    calledInsideSend = done;
    EXPECT_FALSE(calledInsideSend);
    EXPECT_FALSE(op->isDone());
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return done; }));
    EXPECT_TRUE(onMain);
    // Strictly greater: a reply within the frame that sent the request would fail.
    EXPECT_GT(doneFrame, sentFrame);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(seen.result, HttpResult::Success);
    EXPECT_EQ(seen.statusCode, 200);
    EXPECT_EQ(seen.body, "hello");
    EXPECT_TRUE(seen.error.empty());
    // Header names match in any letter case.
    EXPECT_EQ(seen.GetHeader("x-reply-id"), "42");
    EXPECT_EQ(seen.GetHeader("X-REPLY-ID"), "42");
    // An absent header gives a null pointer, not an empty string.
    EXPECT_EQ(seen.FindHeader("X-Absent"), nullptr);
    // The operation keeps the response after the callback has returned.
    EXPECT_EQ(op->response().body, "hello");
}

struct KindCase {
    const char* path;
    HttpResult kind;
    long status;
    // Null means the body is not checked, as for the reply that cannot be decoded.
    const char* body;
};

TEST_F(HttpClientTest, ResultKindsFollowTheReply) {
    const KindCase cases[] = {
        {"/ok", HttpResult::Success, 200, "hello"},
        {"/missing", HttpResult::ProtocolError, 404, "no such page"},
        {"/broken", HttpResult::ProtocolError, 500, "oops"},
        {"/badgzip", HttpResult::DataProcessingError, 200, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse r = Exchange(HttpRequest::Get(server.Url(c.path)));
        EXPECT_EQ(r.result, c.kind);
        EXPECT_EQ(r.statusCode, c.status);
        if (c.body) {
            EXPECT_EQ(r.body, c.body);
        }
        // The error text is empty exactly when the result is Success, so a 404 with a readable
        // body still carries one.
        EXPECT_EQ(r.error.empty(), c.kind == HttpResult::Success);
        if (c.kind == HttpResult::ProtocolError) {
            // The text must contain the status number, such as 404.
            EXPECT_NE(r.error.find(std::to_string(c.status)), std::string::npos) << r.error;
        }
    }
}

TEST_F(HttpClientTest, RefusedConnectionIsAConnectionError) {
    HttpResponse r =
        Exchange(HttpRequest::Get("http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/"));
    EXPECT_EQ(r.result, HttpResult::ConnectionError);
    // No reply arrived, so there is no HTTP status to report and the code stays 0.
    EXPECT_EQ(r.statusCode, 0);
    EXPECT_FALSE(r.error.empty());
}

TEST_F(HttpClientTest, TimeOutEndsASilentExchange) {
    HttpRequest req = HttpRequest::Get(server.Url("/hold"));
    req.timeoutSeconds = 0.2;
    HttpResponse r = Exchange(req);
    // A timeout has no kind of its own: it counts as a connection error, and the text tells it
    // apart.
    EXPECT_EQ(r.result, HttpResult::ConnectionError);
    // Leaves out the first letter to match both "Timeout" and "timeout".
    EXPECT_NE(r.error.find("imeout"), std::string::npos) << r.error;
}

TEST_F(HttpClientTest, FormFieldsArriveDecoded) {
    HttpForm form;
    // Mixes non-ASCII text, brackets, colons and a line break, which must come back byte for byte.
    form.AddField("log", "[ERROR：2024-3-5 9:7:2]OpenChest失败\r\n");
    // These characters have a meaning in form encoding. Unescaped, the & would split the field and
    // the + would arrive as a space.
    form.AddField("odd", "a b&c=d+e%");
    HttpResponse r = Exchange(HttpRequest::PostForm(server.Url("/echo"), form));
    ASSERT_EQ(r.result, HttpResult::Success);
    std::lock_guard lock(m);
    EXPECT_EQ(lastContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(params["log"], "[ERROR：2024-3-5 9:7:2]OpenChest失败\r\n");
    EXPECT_EQ(params["odd"], "a b&c=d+e%");
}

TEST_F(HttpClientTest, RawBodyPostCarriesItsHeaders) {
    HttpRequest req =
        HttpRequest::Post(server.Url("/echo"), std::string(5000, 'x') + "{\"a\":1}", "application/json");
    req.headers.emplace_back("X-Token", "t-1");
    HttpResponse r = Exchange(req);
    ASSERT_EQ(r.result, HttpResult::Success);
    EXPECT_EQ(r.body, "posted");
    std::lock_guard lock(m);
    // The whole body, 5007 bytes, is compared, so a cut or altered one fails.
    EXPECT_EQ(lastBody, std::string(5000, 'x') + "{\"a\":1}");
    EXPECT_EQ(lastContentType, "application/json");
    EXPECT_EQ(lastToken, "t-1");
}

TEST_F(HttpClientTest, AbortedRequestNeverCallsBack) {
    bool called = false;
    auto& client = rt.Get<HttpClient>();
    auto op = client.Send(HttpRequest::Get(server.Url("/hold")), [&](const HttpResponse&) { called = true; });
    // Lets the request get under way before it is aborted.
    rt.RunFrames(3);
    op->Abort();
    // The count drops within Abort, with no frame in between.
    EXPECT_EQ(client.activeCount(), 0);
    // Frees the held handler, so a late reply gets its chance to arrive during the next 30 frames
    // and must still be ignored.
    server.Release();
    rt.RunFrames(30);
    EXPECT_FALSE(called);
    // An aborted operation never becomes done, so code that waits on isDone alone would wait for
    // good.
    EXPECT_FALSE(op->isDone());
}

TEST_F(HttpClientTest, ThrowingCallbackIsLoggedAndOthersStillRun) {
    test::LogCapture log;
    auto& client = rt.Get<HttpClient>();
    int finished = 0;
    client.Send(HttpRequest::Get(server.Url("/ok")), [&](const HttpResponse&) {
        // Counted before the throw, so both requests add to the total whichever finishes first.
        ++finished;
        throw std::runtime_error("callback broke");
    });
    client.Send(HttpRequest::Get(server.Url("/ok")), [&](const HttpResponse&) { ++finished; });
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return finished == 2; }));
    EXPECT_TRUE(log.Contains(LogType::Exception, "callback broke"));
}

TEST_F(HttpClientTest, BlockingRequestReturnsReplyOrTimesOut) {
    // The reply is the return value, and the runtime is not pumped at all.
    HttpResponse ok = HttpClient::SendBlocking(HttpRequest::Get(server.Url("/ok")));
    EXPECT_EQ(ok.result, HttpResult::Success);
    EXPECT_EQ(ok.body, "hello");

    HttpRequest slow = HttpRequest::Get(server.Url("/hold"));
    // The time limit applies to the blocking call too; without it this request would sit on the
    // held route.
    slow.timeoutSeconds = 0.2;
    HttpResponse late = HttpClient::SendBlocking(slow);
    EXPECT_EQ(late.result, HttpResult::ConnectionError);
}

}  // namespace
