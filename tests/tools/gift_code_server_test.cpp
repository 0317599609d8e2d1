/*
 * Tests gift-code redemption by calling Handle directly, so no socket is opened. The fixture gives
 * each test a store file with one known code and a server configuration whose clock stands still.
 * Body writes a correctly signed request from its arguments, and the tests change one argument or
 * write the JSON by hand to reach a given refusal. Status and message are compared together, which
 * shows which check answered. The last test goes to the store alone.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GiftCodeServer.h"
#include "GiftCodeStore.h"
#include "platform/GiftCodeSign.h"
#include "support/ScratchFolder.h"

namespace {

// Serves as both the server's clock and the default request time, so an unchanged request is zero
// seconds old.
constexpr std::int64_t kNow = 1700000000;

std::string Body(const std::string& code, const std::string& player, std::int64_t ts = kNow,
                 const std::string& nonce = "a1B2c", const std::string& client = "testclient0001") {
    // The ordered type keeps the members as inserted. The server checks their order, and plain
    // nlohmann::json would sort them by name.
    nlohmann::ordered_json b;
    b["client_id"] = client;
    b["gift_code"] = code;
    b["character_id"] = player;
    b["nonce_str"] = nonce;
    b["timestamp"] = ts;
    // The signature covers the time, nonce and client id. A test can therefore change the code or
    // the player and still have a valid signature.
    b["sign"] = platform::GiftCodeSign(ts, nonce, client);
    return b.dump();
}

class GiftCodeServerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(store.Open(dir.file("codes.db")), "");
        // The space between the two records is there in the input but not in the stored text,
        // because AddCode parses the array and dumps it compact.
        ASSERT_EQ(store.AddCode("ABCDEFGHJK123", R"([{"name":"Money","number":1000}, {"name":"Rune","number":20}])"), "");
    }
    GiftCodeServer::Config Config() {
        return {"testclient0001", "a1B2c", 300, [] { return kNow; }};
    }
    // Declared before the store, so it is destroyed after it: the database is closed before the
    // folder object goes.
    test::ScratchFolder dir;
    GiftCodeStore store;
};

TEST_F(GiftCodeServerTest, RedeemsACodeOncePerPlayerWithItsRewards) {
    GiftCodeServer server(store, Config());
    GiftCodeServer::Answer first = server.Handle("application/json", Body("ABCDEFGHJK123", "p1"));
    ASSERT_EQ(first.status, 200) << first.body;
    const auto reply = nlohmann::json::parse(first.body);
    EXPECT_EQ(reply["success"], true);
    EXPECT_EQ(reply["content_obj"], nlohmann::json::parse(R"([{"name":"Money","number":1000},{"name":"Rune","number":20}])"));
    // "content" is the same array as "content_obj" but as a JSON string, so it is compared as
    // exact text.
    EXPECT_EQ(reply["content"], R"([{"name":"Money","number":1000},{"name":"Rune","number":20}])");

    GiftCodeServer::Answer again = server.Handle("application/json", Body("ABCDEFGHJK123", "p1"));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(nlohmann::json::parse(again.body)["message"], "this gift code was already redeemed");
    // A use belongs to a code and player together, so p2 may still redeem what p1 has used.
    EXPECT_EQ(server.Handle("application/json", Body("ABCDEFGHJK123", "p2")).status, 200);

    // The uses are kept in the file.
    GiftCodeStore reopened;
    // Opens a second connection while the first is still open, so the answer has to come from the
    // database and not from the first store's memory.
    ASSERT_EQ(reopened.Open(dir.file("codes.db")), "");
    EXPECT_EQ(reopened.Redeem("ABCDEFGHJK123", "p1").outcome, GiftCodeStore::Outcome::AlreadyUsed);
}

TEST_F(GiftCodeServerTest, RefusesEveryRequestTheGameWouldNotSend) {
    const std::string good = Body("ABCDEFGHJK123", "p1");
    struct Case {
        const char* what;
        std::string contentType, body;
        int status;
        std::string message;
    };
    // Handle answers with its first failed check, so a row must pass the checks before the one it
    // aims at. Rows with the sign "x" can still test order and types, since the signature is
    // looked at later. The two time rows lie 301 seconds away, one second outside the window of
    // 300, and are signed for their own time so that the signature passes.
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
    };
    GiftCodeServer server(store, Config());
    for (const Case& c : cases) {
        GiftCodeServer::Answer a = server.Handle(c.contentType, c.body);
        EXPECT_EQ(a.status, c.status) << c.what;
        const auto reply = nlohmann::json::parse(a.body, nullptr, false);
        // The default of true makes a reply without "success" fail the comparison.
        EXPECT_EQ(reply.value("success", true), false) << c.what;
        EXPECT_EQ(reply.value("message", ""), c.message) << c.what;
    }
    // None of them used the code.
    EXPECT_EQ(store.Redeem("ABCDEFGHJK123", "p1").outcome, GiftCodeStore::Outcome::Redeemed);
}

TEST_F(GiftCodeServerTest, OnlyWellFormedCodesAndRewardsAreAdded) {
    struct Case {
        const char* code;
        const char* rewards;
        const char* error;
    };
    // The second code has 12 characters and fails on length; the third has 13 and fails on its
    // quote mark. 2147483648 is one more than the largest 32-bit signed integer.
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
    // This code appears just in refused rows, so finding it unknown shows that a refusal stores
    // nothing.
    EXPECT_EQ(store.Redeem("Abc123Abc123Y", "p").outcome, GiftCodeStore::Outcome::UnknownCode);
    EXPECT_EQ(store.Redeem("Abc123Abc123Z", "p").rewards, R"([{"name":"DropCoin","number":10}])");
}

}  // namespace
