/*
 * Checks the redemption server by calling Handle directly with a content type and a body, so no
 * socket or port is involved. Body builds a correctly signed request that each test bends in one
 * way, and the fixture opens a store in a scratch folder with one code already in it. The server
 * and the test share that store, so a test can redeem on it directly to see whether earlier
 * requests used the code. Further tests cover escaped player ids, many threads redeeming at once
 * and the checks made when a code is added.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "GiftCodeServer.h"
#include "GiftCodeStore.h"
#include "platform/GiftCodeSign.h"
#include "support/ScratchFolder.h"

namespace {

// The fixture's clock returns this value, and the handwritten JSON bodies below repeat it as a
// literal, so they must change together.
constexpr std::int64_t kNow = 1700000000;

// The defaults give a request the server accepts. The signature is computed from whatever time,
// nonce and client are passed in, so a test that changes one of them is refused for that field and
// not for a wrong signature.
std::string Body(const std::string& code, const std::string& player, std::int64_t ts = kNow,
                 const std::string& nonce = "a1B2c", const std::string& client = "testclient0001") {
    nlohmann::ordered_json b;
    b["client_id"] = client;
    b["gift_code"] = code;
    b["character_id"] = player;
    b["nonce_str"] = nonce;
    b["timestamp"] = ts;
    b["sign"] = platform::GiftCodeSign(ts, nonce, client);
    return b.dump();
}

class GiftCodeServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.Open(dir.file("codes.db")), "");
        // The space between the two rewards is deliberate input: the reply is expected to carry
        // them without it.
        ASSERT_EQ(store.AddCode("ABCDEFGHJK123", R"([{"name":"Money","number":1000}, {"name":"Rune","number":20}])"), "");
    }
    // The 300 is the allowed clock difference in seconds: requests stamped 301 before or after
    // kNow are refused below.
    GiftCodeServer::Config Config() {
        return {"testclient0001", "a1B2c", 300, [] { return kNow; }};
    }
    test::ScratchFolder dir;
    GiftCodeStore store;
};

TEST_F(GiftCodeServerTest, RedeemsACodeOncePerPlayerWithItsRewards) {
    GiftCodeServer server(store, Config());
    GiftCodeServer::Answer first = server.Handle("application/json", Body("ABCDEFGHJK123", "p1"));
    ASSERT_EQ(first.status, 200) << first.body;
    const auto reply = nlohmann::json::parse(first.body);
    EXPECT_EQ(reply["success"], true);
    // The reply carries the rewards twice, here as a JSON array and in "content" as a string
    // holding the same array in compact form.
    EXPECT_EQ(reply["content_obj"], nlohmann::json::parse(R"([{"name":"Money","number":1000},{"name":"Rune","number":20}])"));
    EXPECT_EQ(reply["content"], R"([{"name":"Money","number":1000},{"name":"Rune","number":20}])");

    GiftCodeServer::Answer again = server.Handle("application/json", Body("ABCDEFGHJK123", "p1"));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(nlohmann::json::parse(again.body)["message"], "this gift code was already redeemed");
    EXPECT_EQ(server.Handle("application/json", Body("ABCDEFGHJK123", "p2")).status, 200);

    // The uses are kept in the file.
    GiftCodeStore reopened;
    // A second store on the same file knows of p1's use, so the use was written out and not just
    // held in the first store's memory.
    ASSERT_EQ(reopened.Open(dir.file("codes.db")), "");
    EXPECT_EQ(reopened.Redeem("ABCDEFGHJK123", "p1").outcome, GiftCodeStore::Outcome::AlreadyUsed);
}

TEST_F(GiftCodeServerTest, RefusesEveryRequestTheGameWouldNotSend) {
    const std::string good = Body("ABCDEFGHJK123", "p1");
    // The expected message matters as much as the status, because many cases share 400 or 403 and
    // only the text tells which check refused the body.
    struct Case {
        const char* what;
        std::string contentType, body;
        int status;
        std::string message;
    };
    // Several cases sit one step past a bound: 301 seconds, a code of 12 characters, a player id
    // of 257 bytes. Bodies signed "x" that are refused for order or type also show that those
    // checks come before the signature's. The white space case holds the good request's own
    // members and values, only indented.
    const std::vector<Case> cases = {
        {"form content type", "application/x-www-form-urlencoded", good, 415, "the content type must be application/json"},
        {"not JSON", "application/json", "hello", 400, "the body is not a JSON object"},
        {"an array", "application/json", "[1,2]", 400, "the body is not a JSON object"},
        {"a member missing", "application/json",
         R"({"client_id":"testclient0001","gift_code":"ABCDEFGHJK123","character_id":"p1","nonce_str":"a1B2c","timestamp":1700000000})",
         400, "the body must have exactly the six members"},
        {"members out of order", "application/json",
         R"({"gift_code":"ABCDEFGHJK123","client_id":"testclient0001","character_id":"p1","nonce_str":"a1B2c","timestamp":1700000000,"sign":"x"})",
         400, "member 1 must be \"client_id\""},
        {"timestamp quoted", "application/json",
         R"({"client_id":"testclient0001","gift_code":"ABCDEFGHJK123","character_id":"p1","nonce_str":"a1B2c","timestamp":"1700000000","sign":"x"})",
         400, "\"timestamp\" has the wrong type"},
        {"code a number", "application/json",
         R"({"client_id":"testclient0001","gift_code":7,"character_id":"p1","nonce_str":"a1B2c","timestamp":1700000000,"sign":"x"})",
         400, "\"gift_code\" has the wrong type"},
        {"white space", "application/json", nlohmann::ordered_json::parse(good).dump(1), 400,
         "the body must be written without white space"},
        {"another client", "application/json", Body("ABCDEFGHJK123", "p1", kNow, "a1B2c", "otherclient"), 403, "unknown client"},
        {"another nonce", "application/json", Body("ABCDEFGHJK123", "p1", kNow, "zzzzz"), 403, "wrong nonce"},
        {"a forged signature", "application/json",
         R"({"client_id":"testclient0001","gift_code":"ABCDEFGHJK123","character_id":"p1","nonce_str":"a1B2c","timestamp":1700000000,"sign":"70e3cbe89a8d895e964bbb892d7a2bb98d7a56f3"})",
         403, "wrong signature"},
        {"too old", "application/json", Body("ABCDEFGHJK123", "p1", kNow - 301), 403,
         "the request is too old or from the future; check the clock"},
        {"from the future", "application/json", Body("ABCDEFGHJK123", "p1", kNow + 301), 403,
         "the request is too old or from the future; check the clock"},
        {"no player", "application/json", Body("ABCDEFGHJK123", ""), 400, "no player"},
        {"a short code", "application/json", Body("ABCDEFGHJK12", "p1"), 400, "a gift code has 13 letters and digits"},
        {"a code with a hyphen", "application/json", Body("ABCDEF-HJK123", "p1"), 400,
         "a gift code has 13 letters and digits"},
        {"an unknown code", "application/json", Body("ZZZZZZZZZZZZZ", "p1"), 404, "this gift code does not exist"},
        {"a player id past the bound", "application/json", Body("ABCDEFGHJK123", std::string(257, 'p')), 400,
         "\"character_id\" is longer than 256 bytes"},
        {"a member twice", "application/json",
         R"({"client_id":"testclient0001","gift_code":"ABCDEFGHJK123","character_id":"p1","nonce_str":"a1B2c","timestamp":1700000000,"sign":"x","sign":"70e3cbe89a8d895e964bbb892d7a2bb98d7a56f2"})",
         400, "the body must have each member once"},
    };
    // One server and one store take all the cases, so a refused request that used the code would
    // show in the redemption after the loop.
    GiftCodeServer server(store, Config());
    for (const Case& c : cases) {
        GiftCodeServer::Answer a = server.Handle(c.contentType, c.body);
        EXPECT_EQ(a.status, c.status) << c.what;
        const auto reply = nlohmann::json::parse(a.body, nullptr, false);
        // The default is true so that a reply without "success" fails the test instead of passing
        // as a refusal.
        EXPECT_EQ(reply.value("success", true), false) << c.what;
        EXPECT_EQ(reply.value("message", ""), c.message) << c.what;
    }
    // None of them used the code.
    EXPECT_EQ(store.Redeem("ABCDEFGHJK123", "p1").outcome, GiftCodeStore::Outcome::Redeemed);
}

TEST_F(GiftCodeServerTest, AnEscapedPlayerIdIsTheSamePlayer) {
    GiftCodeServer server(store, Config());
    std::string escaped = Body("ABCDEFGHJK123", "p1");
    // The 4 covers p1 with its two quotes. The signature does not cover the player, so it still
    // holds after the change.
    escaped.replace(escaped.find("\"p1\""), 4, "\"p\\u0031\"");
    ASSERT_NE(escaped.find("p\\u0031"), std::string::npos) << escaped;
    GiftCodeServer::Answer first = server.Handle("application/json", escaped);
    EXPECT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(server.Handle("application/json", Body("ABCDEFGHJK123", "p1")).status, 409);
}

// Every server thread shares the store: a duplicate is always told it is one, never a server error.
TEST_F(GiftCodeServerTest, ConcurrentDuplicatesAreAlwaysRefusedAsUsed) {
    GiftCodeServer server(store, Config());
    constexpr int kThreads = 16, kPlayers = 40;
    // Each thread appends only to its own inner vector, and the outer one has its full size before
    // any thread starts, so no lock is needed.
    std::vector<std::vector<int>> statuses(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // All threads go through the players in the same order, which makes them meet on the
            // same player at about the same time.
            for (int p = 0; p < kPlayers; ++p)
                statuses[t].push_back(server.Handle("application/json", Body("ABCDEFGHJK123", "p" + std::to_string(p))).status);
        });
    // The statuses are read only after every thread has finished.
    for (auto& t : threads) t.join();
    std::map<int, int> count;
    for (const auto& s : statuses)
        for (int status : s) ++count[status];
    // Of 16 times 40, or 640 requests, exactly one per player succeeds: 40 answers of 200 and 600
    // of 409. Comparing whole maps also fails on any other status, such as a server error.
    EXPECT_EQ(count, (std::map<int, int>{{200, kPlayers}, {409, kPlayers * (kThreads - 1)}}));
}

TEST_F(GiftCodeServerTest, OnlyWellFormedCodesAndRewardsAreAdded) {
    struct Case {
        const char* code;
        const char* rewards;
        const char* error;
    };
    // An empty error means the code was added. The number 2147483648 is one more than a signed
    // 32-bit integer holds, and 2.5 is not an integer. The second code is one character short,
    // while the third has 13 characters but ends in a quote.
    const std::vector<Case> cases = {
        {"Abc123Abc123Z", R"([{"name":"DropCoin","number":10}])", ""},
        {"Abc123Abc123", R"([])", "a gift code has exactly 13 ASCII letters and digits: 'Abc123Abc123'"},
        {"Abc123Abc123'", R"([])", "a gift code has exactly 13 ASCII letters and digits: 'Abc123Abc123''"},
        {"Abc123Abc123Y", R"({"name":"Money"})", "the rewards are not a JSON array"},
        {"Abc123Abc123Y", R"([{"number":5}])", "reward 0 has no text \"name\""},
        {"Abc123Abc123Y", R"([{"name":"Money","number":2147483648}])", "reward 0 has no 32-bit integer \"number\""},
        {"Abc123Abc123Y", R"([{"name":"Money","number":2.5}])", "reward 0 has no 32-bit integer \"number\""},
    };
    for (const Case& c : cases) EXPECT_EQ(store.AddCode(c.code, c.rewards), c.error) << c.code << " " << c.rewards;
    // This code was refused with each faulty reward list above, and none of those attempts may
    // leave it in the store.
    EXPECT_EQ(store.Redeem("Abc123Abc123Y", "p").outcome, GiftCodeStore::Outcome::UnknownCode);
    EXPECT_EQ(store.Redeem("Abc123Abc123Z", "p").rewards, R"([{"name":"DropCoin","number":10}])");
}

}  // namespace
