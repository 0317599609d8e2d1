// The HTTP client against servers that misbehave, and operations that outlive their client or are
// aborted from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/net/HttpClient.h"
#include "support/HostileServer.h"
#include "support/TestHttpServer.h"

using namespace engine;
using test::HostileServer;

namespace {

// Sends and runs frames until the callback has run; the response it saw.
std::optional<HttpResponse> Exchange(Runtime& rt, HttpRequest request) {
    // Stays empty if the pumping stops before the callback has run, which is why callers assert
    // has_value() before they read the response.
    std::optional<HttpResponse> seen;
    rt.Get<HttpClient>().Send(std::move(request), [&](const HttpResponse& r) { seen = r; });
    test::PumpUntil(rt, [&] { return seen.has_value(); });
    return seen;
}

struct HostileCase {
    const char* what;
    HostileServer::Behaviour behaviour;
    HttpResult kind;
    // Searched for inside the error text, so a fragment without its first letter, such as
    // "imeout", fits both "Timeout" and "timeout".
    const char* error;  // a fragment of the error text
    double timeout;     // a flood ends at its limit however long the time-out
};

TEST(HttpClientHostile, EveryExchangeEndsWithAnErrorAndHoldsNoMoreThanItsLimit) {
    Debug::SetConsoleEcho(false);
    // The two floods get 600 seconds, so it has to be the byte limit that ends them; the dripping
    // and the silent server send too little to reach it and get 1 second, so there the time-out
    // must do it.
    const HostileCase cases[] = {
        {"an endless body", HostileServer::Behaviour::Endless, HttpResult::DataProcessingError,
         "larger than its limit of 65536 bytes", 600},
        {"endless headers", HostileServer::Behaviour::EndlessHeaders, HttpResult::DataProcessingError,
         "larger than its limit of 65536 bytes", 600},
        {"a dripping reply", HostileServer::Behaviour::Drip, HttpResult::ConnectionError, "imeout", 1},
        {"a silent server", HostileServer::Behaviour::Silent, HttpResult::ConnectionError, "imeout", 1},
        {"a reset connection", HostileServer::Behaviour::Reset, HttpResult::ConnectionError, "", 600},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own server and runtime. The server is declared first and so destroyed
        // last, which keeps it there while the runtime shuts its client down.
        HostileServer server(c.behaviour);
        Runtime rt;
        HttpRequest request = HttpRequest::Post(server.Url("/x"), R"({"a":1})", "application/json");
        request.timeoutSeconds = c.timeout;
        request.maxReplyBytes = 65536;
        std::optional<HttpResponse> r = Exchange(rt, request);
        // An assertion that fails here leaves the whole test, so the cases after it don't run; the
        // trace above names the one that failed.
        ASSERT_TRUE(r.has_value()) << "the exchange never ended";
        EXPECT_EQ(r->result, c.kind) << r->error;
        EXPECT_NE(r->error.find(c.error), std::string::npos) << r->error;
        EXPECT_LE(r->body.size(), 65536u);
        // Counts names and values without separators or line ends. The header flood has to stay
        // within the same 65536 bytes as a body, so both are measured on their own.
        std::size_t headerBytes = 0;
        for (const auto& [name, value] : r->headers) headerBytes += name.size() + value.size();
        EXPECT_LE(headerBytes, 65536u);
        // The slot must be free by the time the callback has been seen, or ended exchanges would
        // pile up in the client.
        EXPECT_EQ(rt.Get<HttpClient>().activeCount(), 0);
    }
}

TEST(HttpClientHostile, AReplyThatAnnouncesAnOversizedBodyIsRefusedUnread) {
    Debug::SetConsoleEcho(false);
    // The announced 100000 bytes are really sent. A client that only stopped at the limit would
    // hold up to 65536 of them, so the empty body below shows that the Content-Length alone was
    // enough to refuse the reply.
    HostileServer server(HostileServer::Behaviour::Reply,
                         "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, 'x'));
    Runtime rt;
    HttpRequest request = HttpRequest::Get(server.Url("/x"));
    request.maxReplyBytes = 65536;
    std::optional<HttpResponse> r = Exchange(rt, request);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->result, HttpResult::DataProcessingError);
    EXPECT_TRUE(r->body.empty());
}

TEST(HttpClientHostile, ARequestThatDoesNotFollowRedirectsEndsAtTheFirst) {
    Debug::SetConsoleEcho(false);
    HostileServer elsewhere(HostileServer::Behaviour::Reply,
                            "HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\n{\"success\":true}");
    // The redirect carries the same 16-byte body as the real answer, so a caller that looked at
    // the text alone would take it for a success; the result has to tell them apart.
    const std::string moved = "{\"success\":true}";
    // A 307 keeps the method and the body, so the second exchange below reaches the other server
    // as a POST again.
    HostileServer server(HostileServer::Behaviour::Reply,
                         "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + elsewhere.Url("/x") +
                             "\r\nContent-Length: " + std::to_string(moved.size()) + "\r\n\r\n" + moved);
    Runtime rt;
    HttpRequest request = HttpRequest::Post(server.Url("/x"), "{}", "application/json");
    request.followRedirects = false;
    std::optional<HttpResponse> r = Exchange(rt, request);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->result, HttpResult::ProtocolError);
    EXPECT_EQ(r->statusCode, 307);
    // The error must name the target as well, since the caller gets no second response to learn it
    // from.
    EXPECT_NE(r->error.find("redirected"), std::string::npos) << r->error;
    EXPECT_NE(r->error.find(elsewhere.Url("/x")), std::string::npos) << r->error;
    // Asked of the target server itself: a client that followed the redirect and then reported a
    // failure would pass the checks above but not this one.
    EXPECT_EQ(elsewhere.requests(), 0);

    // Followed by default.
    std::optional<HttpResponse> followed =
        Exchange(rt, HttpRequest::Post(server.Url("/x"), "{}", "application/json"));
    ASSERT_TRUE(followed.has_value());
    EXPECT_EQ(followed->result, HttpResult::Success);
    EXPECT_EQ(elsewhere.requests(), 1);
}

TEST(HttpClientHostile, LogTextIsAShortPrefixCutAtACharacter) {
    // Text of exactly the limit comes back whole; the note about the full size appears only once
    // something was cut. The limit counts the bytes kept and not the note, so 600 bytes at a limit
    // of 512 give 512 letters plus the note.
    EXPECT_EQ(TextForLog("hello", 512), "hello");
    EXPECT_EQ(TextForLog(std::string(512, 'a'), 512), std::string(512, 'a'));
    EXPECT_EQ(TextForLog(std::string(600, 'a'), 512), std::string(512, 'a') + "... (600 bytes in all)");
    // "é" is two bytes: a cut between them backs off to before it.
    EXPECT_EQ(TextForLog("abc\xC3\xA9xyz", 4), "abc... (8 bytes in all)");
}

// An operation kept past its client's runtime (a routine's guard, a worker's handle) and what that
// client still had queued from another thread come to nothing.
TEST(HttpClientLifetime, AnOperationOutlivingItsClientDoesNothing) {
    Debug::SetConsoleEcho(false);
    test::TestHttpServer server;
    std::atomic<int> asked{0};
    server.server().Get("/ok", [&](const httplib::Request&, httplib::Response& res) {
        ++asked;
        res.set_content("hello", "text/plain");
    });
    server.Start();
    // Declared outside the inner block so that both handles outlive the runtime and its client.
    std::shared_ptr<HttpOperation> started, queued;
    bool called = false;
    {
        Runtime rt;
        auto& client = rt.Get<HttpClient>();
        // Sent from the main thread, while the next one comes from a worker. No frame runs in this
        // block, so the worker's request is still waiting when the runtime is destroyed.
        started =
            client.Send(HttpRequest::Get(server.Url("/ok")), [&](const HttpResponse&) { called = true; });
        std::thread worker([&] {
            queued =
                client.Send(HttpRequest::Get(server.Url("/ok")), [&](const HttpResponse&) { called = true; });
        });
        // Joined before the block ends, so the client is not destroyed during Send, and the
        // worker's write to queued is visible to the main thread afterwards.
        worker.join();
    }
    // Both handles now refer to a client that is gone, and the worker below repeats the call from
    // a thread that never owned it; each call has to return without touching the client.
    started->Abort();
    queued->Abort();
    std::thread worker([&] { queued->Abort(); });
    worker.join();
    // A second runtime runs frames to show that nothing left over from the first one is picked up:
    // the callback stays silent and no transfer is active.
    Runtime later;
    later.RunFrames(5);
    EXPECT_FALSE(called);
    // An operation cut off with its client doesn't count as finished, so code waiting on isDone()
    // can't take this for a completion.
    EXPECT_FALSE(queued->isDone());
    EXPECT_EQ(later.Get<HttpClient>().activeCount(), 0);
}

TEST(HttpClientLifetime, AnAbortFromAnotherThreadIsCarriedOutOnTheMainThread) {
    Debug::SetConsoleEcho(false);
    test::TestHttpServer server;
    server.server().Get("/hold", [&](const httplib::Request&, httplib::Response& res) {
        // Keeps the handler from answering until Release(), so the request is sure to be in flight
        // when the worker aborts it.
        server.Hold();
        res.set_content("late", "text/plain");
    });
    server.Start();
    Runtime rt;
    auto& client = rt.Get<HttpClient>();
    bool called = false;
    auto op = client.Send(HttpRequest::Get(server.Url("/hold")), [&](const HttpResponse&) { called = true; });
    rt.RunFrames(3);
    ASSERT_EQ(client.activeCount(), 1);
    // The worker aborts while the main thread goes on running frames (and the client its transfers).
    std::atomic<bool> aborted{false};
    // The flag is set after Abort() returns, so the frames of the loop below overlap the call as
    // far as scheduling allows.
    std::thread worker([&] {
        op->Abort();
        aborted = true;
    });
    while (!aborted) rt.RunFrames(1);
    worker.join();
    EXPECT_TRUE(op->aborted());
    // The loop may end without a full frame after the abort, so one more gives the main thread its
    // turn to drop the transfer before the count is read.
    rt.RunFrames(1);
    EXPECT_EQ(client.activeCount(), 0);
    // Lets the server send its late reply, and the 30 frames leave time for it to arrive; an
    // aborted operation must neither run its callback nor become done.
    server.Release();
    rt.RunFrames(30);
    EXPECT_FALSE(called);
    EXPECT_FALSE(op->isDone());
}

}  // namespace
