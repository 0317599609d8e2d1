// Gift codes against a real HTTP server on 127.0.0.1: the request as sent, and what each reply grants,
// shows and logs.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Taptap/TaptapInit.h"
#include "TipsManager.h"
#include "UI/TipWindow.h"
#include "UI/UIWindowBuilder.h"
#include "WindowFixture.h"
#include "engine/app/Settings.h"
#include "support/TestHttpServer.h"

namespace {

using Reply = TaptapInit::GiftCodeReply;

class Runner : public engine::Behaviour {
    ZORBEL_COMPONENT(Runner)
};

struct Received {
    std::string method, path, contentType, body;
    int contentTypeHeaders = 0;
};

class GiftCodeTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        UIWindowBuilder::BuildTipsManager(canvas->transform(), 3);
        runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
        engine::Settings::Set("platform.client_id", "testclient0001");
        engine::Settings::Set("giftcode.nonce", "a1B2c");
        TaptapInit::nowSeconds = [] { return std::int64_t{1700000000}; };
        TaptapInit::claimReward = [this](const TaptapInit::GiftCodeData::Record& r) {
            granted.push_back(r.name + " " + std::to_string(r.number));
        };
        server.server().Post("/api/v1.0/cdk/game/submit-simple", [this](const httplib::Request& q, httplib::Response& a) {
            {
                std::lock_guard lock(m);
                received = Received{q.method, q.path, q.get_header_value("Content-Type"), q.body,
                                    static_cast<int>(q.get_header_value_count("Content-Type"))};
            }
            if (hold) server.Hold();
            a.status = status;
            a.set_content(replyBody, "application/json");
        });
        server.Start();
        engine::Settings::Set("giftcode.url", server.Url("/api/v1.0/cdk/game/submit-simple"));
    }
    void TearDown() override {
        server.Release();
        TaptapInit::nowSeconds = nullptr;
        TaptapInit::claimReward = nullptr;
        engine::Settings::Clear();
    }
    // Sends one code and runs frames until its routine ends.
    void Redeem(const std::string& player = "player-1", const std::string& code = "ABCDEFGHJK123") {
        auto routine = runner->StartCoroutine(TaptapInit::GetGiftCode(player, code));
        ASSERT_TRUE(test::PumpUntil(rt, [&] { return !routine.running(); })) << "the redemption never ended";
    }
    std::optional<std::string> ShownTip() const {
        for (const auto& t : TipsManager::Instance->uiTips)
            if (TipWindow* tip = t.get(); tip && tip->IsRunning()) return tip->message_Text->text;
        return std::nullopt;
    }
    Received Got() {
        std::lock_guard lock(m);
        return received;
    }

    test::TestHttpServer server;
    Runner* runner = nullptr;
    std::vector<std::string> granted;
    std::mutex m;
    Received received;
    std::atomic<int> status{200};
    std::string replyBody = R"({"success":false})";
    std::atomic<bool> hold{false};
};

TEST(GiftCodeSign, IsTheSha1OfTimestampNonceAndClientInLowercaseHex) {
    EXPECT_EQ(TaptapInit::GetSign_GiftCode(1700000000, "a1B2c", "testclient0001"),
              "70e3cbe89a8d895e964bbb892d7a2bb98d7a56f2");
    // Past 2038 the timestamp still counts whole seconds.
    EXPECT_EQ(TaptapInit::GetSign_GiftCode(4102444800, "a1B2c", "testclient0001"),
              "08a6b3cc70f39eba52e40e748d8ddfb37ab67257");
}

TEST_F(GiftCodeTest, TheRequestCarriesSixMembersInOrderCompactAndSigned) {
    Redeem("player-1", "ABCDEFGHJK123");
    Received got = Got();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, "/api/v1.0/cdk/game/submit-simple");
    EXPECT_EQ(got.contentType, "application/json");
    EXPECT_EQ(got.contentTypeHeaders, 1);
    EXPECT_EQ(got.body,
              R"({"client_id":"testclient0001","gift_code":"ABCDEFGHJK123","character_id":"player-1",)"
              R"("nonce_str":"a1B2c","timestamp":1700000000,"sign":"70e3cbe89a8d895e964bbb892d7a2bb98d7a56f2"})");
    // Another code in the same second signs the same.
    Redeem("player-1", "ZZZZZZZZZZZZ9");
    EXPECT_NE(Got().body.find(R"("gift_code":"ZZZZZZZZZZZZ9")"), std::string::npos);
    EXPECT_NE(Got().body.find(R"("sign":"70e3cbe89a8d895e964bbb892d7a2bb98d7a56f2")"), std::string::npos);
}

TEST_F(GiftCodeTest, APlayerIdThatIsNotUtf8IsSentReplacedNotThrown) {
    Redeem(std::string("pl\xff\xfe" "ayer"), "ABCDEFGHJK123");
    const nlohmann::json body = nlohmann::json::parse(Got().body, nullptr, false);
    ASSERT_FALSE(body.is_discarded()) << Got().body;
    EXPECT_EQ(body["character_id"], "pl\xEF\xBF\xBD\xEF\xBF\xBD" "ayer");
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
}

TEST_F(GiftCodeTest, EachReplyGrantsShowsAndLogsItsOwnOutcome) {
    const std::string ok = "Gift code redeemed. Enjoy your rewards!";
    struct Case {
        const char* what;
        int status;
        std::string body;
        std::vector<std::string> granted;
        std::optional<std::string> tip;
        std::string logged;  // a fragment of the console
    };
    const std::vector<Case> cases = {
        {"rewards", 200,
         R"({"success":true,"activity_id":7,"content_obj":[{"name":"Money","number":1000},{"name":"RuneChest","number":10}]})",
         {"Money 1000", "RuneChest 10"}, ok,
         R"({"RewardDatas":[{"name":"Money","number":1000},{"name":"RuneChest","number":10}]})"},
        {"no rewards", 200, R"({"success":true,"content_obj":[]})", {}, ok, R"({"RewardDatas":[]})"},
        {"negative and missing", 200, R"({"success":true,"content_obj":[{"name":"Money","number":-50},{"name":"Money"}]})",
         {"Money -50", "Money 0"}, ok, "API request succeeded"},
        {"success false", 200, R"({"success":false,"message":"used"})", {}, std::nullopt, "API request succeeded"},
        {"4xx with message", 400, R"({"success":false,"message":"<color=#FF0000>Code already used</color>"})", {},
         "<color=#FF0000>Code already used</color>", "API request failed: "},
        {"5xx not JSON", 502, "Bad Gateway", {}, std::nullopt, "the failure reply is not a JSON object"},
        {"4xx without message", 404, R"({"error":"nope"})", {}, std::nullopt, "has no text \"message\""},
        {"not JSON", 200, "<html>hello</html>", {}, std::nullopt, "refused the reply, nothing granted"},
        {"no success", 200, R"({"content_obj":[]})", {}, std::nullopt, "no boolean \"success\""},
        {"success as text", 200, R"({"success":"true","content_obj":[]})", {}, std::nullopt, "no boolean \"success\""},
        {"no content", 200, R"({"success":true})", {}, std::nullopt, "no array \"content_obj\""},
        {"content as text", 200, R"({"success":true,"content_obj":"[]"})", {}, std::nullopt, "no array \"content_obj\""},
        {"amount past 32 bits", 200,
         R"({"success":true,"content_obj":[{"name":"Money","number":1000},{"name":"Money","number":2147483648}]})", {},
         std::nullopt, "record 1: \"number\" is not a 32-bit integer"},
        {"amount below 32 bits", 200, R"({"success":true,"content_obj":[{"name":"Money","number":-2147483649}]})", {},
         std::nullopt, "record 0: \"number\" is not a 32-bit integer"},
        {"fractional amount", 200, R"({"success":true,"content_obj":[{"name":"Money","number":1.5}]})", {}, std::nullopt,
         "\"number\" is not a 32-bit integer"},
        {"name not text", 200, R"({"success":true,"content_obj":[{"name":5,"number":1}]})", {}, std::nullopt,
         "record 0: \"name\" is not a string"},
        {"record not an object", 200, R"({"success":true,"content_obj":[["Money",5]]})", {}, std::nullopt,
         "record 0 is not an object"},
    };
    for (const Case& c : cases) {
        granted.clear();
        log.Clear();
        status = c.status;
        replyBody = c.body;
        for (const auto& t : TipsManager::Instance->uiTips) t->CloseTipsWindow();
        Redeem();
        EXPECT_EQ(granted, c.granted) << c.what;
        EXPECT_EQ(ShownTip(), c.tip) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what << ": no \"" << c.logged << "\"";
        EXPECT_TRUE(log.Contains(engine::LogType::Log, c.body)) << c.what << ": the reply is logged";
    }
}

TEST_F(GiftCodeTest, NoServerOrAHangingOneGrantsAndShowsNothing) {
    engine::Settings::Set("net.timeout_seconds", "1");
    hold = true;
    auto routine = runner->StartCoroutine(TaptapInit::GetGiftCode("player-1", "ABCDEFGHJK123"));
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return !Got().body.empty(); }));
    EXPECT_TRUE(routine.running());
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return !routine.running(); })) << "the time-out never came";
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "API request failed: "));
    server.Release();

    engine::Settings::Set("giftcode.url", "http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/x");
    log.Clear();
    Redeem();
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "API request failed: "));
    EXPECT_TRUE(granted.empty());
    EXPECT_EQ(ShownTip(), std::nullopt);
}

TEST_F(GiftCodeTest, TheBuiltInReplyGrantsMoneyAndChests) {
    TaptapInit::TestGiftCodeJson();
    EXPECT_EQ(granted, (std::vector<std::string>{"Money 1000", "RuneChest 10"}));
    EXPECT_EQ(ShownTip(), std::optional<std::string>("Gift code redeemed. Enjoy your rewards!"));
}

}  // namespace
