// The real redemption server on 127.0.0.1 under slow, huge and endless clients: they are refused
// (408, 413, 411) while well-behaved requests beside them are served.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "GiftCodeServer.h"
#include "GiftCodeStore.h"
#include "platform/GiftCodeSign.h"
#include "support/ScratchFolder.h"

namespace {

// The server's clock in SetUp returns this same value, so a request stamped with it has age zero
// whatever the real time is.
constexpr std::int64_t kNow = 1700000000;

// ordered_json keeps the members in the order they are added here, and dump() writes them without
// white space. The signature takes in the time, nonce and client id but not the player, so
// changing only the player still gives a correctly signed request.
std::string Body(const std::string& player) {
    nlohmann::ordered_json b;
    b["client_id"] = "testclient0001";
    b["gift_code"] = "ABCDEFGHJK123";
    b["character_id"] = player;
    b["nonce_str"] = "a1B2c";
    b["timestamp"] = kNow;
    b["sign"] = platform::GiftCodeSign(kNow, "a1B2c", "testclient0001");
    return b.dump();
}

// A client on a raw socket, to send what no library would.
class RawClient {
  public:
    // A constructor cannot use ASSERT macros, so a failed connect is only recorded and each test
    // asserts connected() before relying on the client.
    explicit RawClient(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { ::close(fd_); }
    bool connected() const { return connected_; }
    // False once the server no longer takes bytes.
    bool Send(const std::string& bytes) {
        // MSG_NOSIGNAL makes a write to a closed connection return -1; without it SIGPIPE would
        // end the whole test process. A partial send counts as a failure too.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // The next reply's status, read whole within `seconds`; 0 for none.
    int Status(double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::size_t headEnd = std::string::npos, length = 0;
        while (std::chrono::steady_clock::now() < until) {
            // The head is parsed once, when its blank line first shows up in the buffer. A missing
            // Content-Length leaves `at` at npos, which is not below headEnd, so the length
            // becomes 0; 16 is the length of the searched text.
            if (headEnd == std::string::npos && (headEnd = in_.find("\r\n\r\n")) != std::string::npos) {
                const auto at = in_.find("Content-Length: ");
                length = at < headEnd ? std::stoul(in_.substr(at + 16)) : 0;
            }
            // The 4 is the blank line's own bytes: a head ending at 100 with a length of 40 is
            // whole at 144 bytes.
            if (headEnd != std::string::npos && in_.size() >= headEnd + 4 + length) break;
            pollfd p{fd_, POLLIN, 0};
            // Waiting in slices of 50 ms lets the loop check its deadline again even when nothing
            // arrives.
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) break;
            in_.append(buf, static_cast<std::size_t>(n));
        }
        // Twelve bytes are the nine of "HTTP/1.1 " plus the three status digits read below.
        if (headEnd == std::string::npos || !in_.starts_with("HTTP/1.1 ") || in_.size() < 12) return 0;
        const int status = std::stoi(in_.substr(9, 3));
        // Only this reply is removed, so bytes of a following one stay in front for the next call.
        in_.erase(0, std::min(in_.size(), headEnd + 4 + length));
        return status;
    }
    // Whether the server has closed the connection (within `seconds`).
    bool Closed(double seconds) {
        pollfd p{fd_, POLLIN, 0};
        char c;
        // At end of stream poll reports the socket readable and recv gives 0, or -1 after a reset.
        // MSG_PEEK leaves any waiting byte in place, and such a byte makes the answer false.
        return ::poll(&p, 1, static_cast<int>(seconds * 1000)) > 0 && ::recv(fd_, &c, 1, MSG_PEEK) <= 0;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
    std::string in_;
};

class GiftCodeServerLoadTest : public ::testing::Test {
  protected:
    // Runs the server on a thread of its own. Bind comes before the thread starts, so the port is
    // known to every client, and port 0 leaves the choice of a free one to the system.
    void SetUp() override {
        ASSERT_EQ(store.Open(dir.file("codes.db")), "");
        ASSERT_EQ(store.AddCode("ABCDEFGHJK123", R"([{"name":"Money","number":1000}])"), "");
        GiftCodeServer::Config config{"testclient0001", "a1B2c", 300, [] { return kNow; }};
        config.limits.requestDeadline = std::chrono::milliseconds(1500);
        // More threads than the 50 slow clients: even if each of them held one, 14 would be left
        // for the others.
        config.limits.threads = 64;
        server = std::make_unique<GiftCodeServer>(store, config);
        port = server->Bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        serving = std::thread([this] { server->Serve(); });
    }
    // Serve has to return before the join can finish, hence Stop first. The checks cover a SetUp
    // that failed halfway, after which gtest still calls TearDown; a thread left unjoined would
    // terminate the program when destroyed.
    void TearDown() override {
        if (server) server->Stop();
        if (serving.joinable()) serving.join();
    }
    // A well-behaved redemption: its status, 0 without an answer.
    int Redeem(const std::string& player) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(10));
        auto res = client.Post(GiftCodeServer::kPath, Body(player), "application/json");
        return res ? res->status : 0;
    }

    // Members are destroyed in reverse order, so the folder holding codes.db outlives the store
    // and the server.
    test::ScratchFolder dir;
    GiftCodeStore store;
    std::unique_ptr<GiftCodeServer> server;
    std::thread serving;
    int port = 0;
};

TEST_F(GiftCodeServerLoadTest, SlowClientsAreCutOffWhileOthersAreServed) {
    // Fifty clients send their headers a byte now and then, for longer than a request may take.
    constexpr int kSlow = 50;
    // Held by pointer, so that growing the vector never copies a client, whose destructor would
    // close the shared descriptor.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < kSlow; ++i) {
        slow.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(slow.back()->connected());
    }
    // There is no closing blank line, so the head stays incomplete even if every byte is sent. At
    // 100 ms a byte, the 33 bytes besides the path alone take 3.3 s, past the 1.5 s deadline.
    const std::string request =
        "POST " + std::string(GiftCodeServer::kPath) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        for (std::size_t at = 0; dripping && at < request.size(); ++at) {
            // The result is ignored because the server may already have cut this client off.
            for (auto& c : slow) c->Send(request.substr(at, 1));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // Meanwhile every well-behaved player is served.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Each request names another player, since one player can redeem a code only once.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Redeem("player-" + std::to_string(i)), 200) << i;
    // The drip thread is joined before Status is called, so two threads do not use the same
    // sockets at once.
    dripping = false;
    drip.join();
    // And every slow one was told it took too long.
    int timedOut = 0;
    for (auto& c : slow) timedOut += c->Status(10) == 408;
    EXPECT_EQ(timedOut, kSlow);
}

TEST_F(GiftCodeServerLoadTest, HugeAndLengthlessBodiesAreRefusedBeforeTheyAreRead) {
    struct Case {
        const char* what;
        std::string headers;
        int status;
    };
    // Ends without the blank line, so each case can add its own length header and close the head.
    const std::string start = "POST " + std::string(GiftCodeServer::kPath) +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    const std::vector<Case> cases = {
        {"300 MB announced", start + "Content-Length: 300000000\r\n\r\n", 413},
        {"chunked without end", start + "Transfer-Encoding: chunked\r\n\r\n", 411},
        {"a body past the limit", start + "Content-Length: 4097\r\n\r\n", 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawClient client(port);
        ASSERT_TRUE(client.connected());
        ASSERT_TRUE(client.Send(c.headers));
        // Some of the body follows, far less than announced; the answer comes without waiting for the rest.
        client.Send(std::string(65536, '7'));
        EXPECT_EQ(client.Status(5), c.status);
    }
    // Endless headers fill the request's budget.
    RawClient endless(port);
    ASSERT_TRUE(endless.connected());
    endless.Send(start);
    // Each line is 112 bytes, at most 44,800 in all; the loop stops early once the server takes no
    // more.
    for (int i = 0; i < 400 && endless.Send("X-Filler: " + std::string(100, 'x') + "\r\n"); ++i) {
    }
    EXPECT_EQ(endless.Status(5), 413);
    EXPECT_EQ(Redeem("player-after"), 200);
}

// Eight requests go over one connection, each for a new player so that each earns a 200, and after
// the eighth reply the server must close it.
TEST_F(GiftCodeServerLoadTest, AConnectionCarriesABoundedNumberOfRequests) {
    RawClient client(port);
    ASSERT_TRUE(client.connected());
    for (int i = 0; i < 8; ++i) {
        const std::string body = Body("kept-" + std::to_string(i));
        ASSERT_TRUE(client.Send("POST " + std::string(GiftCodeServer::kPath) +
                                " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body));
        EXPECT_EQ(client.Status(5), 200) << i;
    }
    EXPECT_TRUE(client.Closed(5));
}

}  // namespace
