// Gift codes against a real HTTP server on 127.0.0.1: the request as sent, and what each reply grants,
// shows and logs.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "BoardScene.h"
#include "ChestManager.h"
#include "Currency/GoldCoinManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "RewardManager.h"
#include "Taptap/TaptapInit.h"
#include "TipsManager.h"
#include "UI/TipWindow.h"
#include "UI/UIWindowBuilder.h"
#include "engine/app/Settings.h"
#include "support/HostileServer.h"
#include "support/TestHttpServer.h"
#include "GiftCodeServer.h"
#include "GiftCodeStore.h"
#include <thread>

namespace {


// An empty component that exists to own the redemption routine: StartCoroutine is called on it,
// and it adds no behaviour of its own to the scene.
class Runner : public engine::Behaviour {
    ZORBEL_COMPONENT(Runner)
};

// One request as the server's handler saw it. The header count is kept beside the value because a
// single lookup returns one value even when the header was sent twice; only the count would then
// show 2.
struct Received {
    std::string method, path, contentType, body;
    int contentTypeHeaders = 0;
};

// The real money, chests, drop-coin stock and a board of two empty slots receive the rewards.
class GiftCodeTest : public board_test::BoardTest {
  protected:
    // Builds the scene before the server, and the canvas before the tips that hang from it. The
    // handler is registered before Start, and the address is asked for after it, when the server
    // is already listening.
    void SetUp() override {
        BoardTest::SetUp();
        board->SwitchLevel(MakeLevel(0, {{-2, 3}, {-1, 3}}));
        money = engine::GameObject::Create("GoldCoinManager")->AddComponent<GoldCoinManager>();
        chests = ChestManager::Instance();
        auto* canvasGo = engine::GameObject::Create("TipCanvas");
        canvasGo->ReplaceTransform<engine::RectTransform>();
        canvasGo->AddComponent<engine::Canvas>();
        UIWindowBuilder::BuildTipsManager(canvasGo->transform(), 3);
        runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
        // Past the stock's first refill, which a fresh install claims one second after start.
        rt.AdvanceSeconds(2);
        // Client id, nonce and clock are all pinned, because together they are what the signature
        // is made from. With these three values every request of the fixture carries the digest
        // that the GiftCodeSign test spells out.
        engine::Settings::Set("platform.client_id", "testclient0001");
        engine::Settings::Set("giftcode.nonce", "a1B2c");
        TaptapInit::nowSeconds = [] { return std::int64_t{1700000000}; };
        // Runs on a thread of the server while the test thread pumps frames, so whatever both
        // sides touch is either guarded by `m` or atomic.
        server.server().Post("/api/v1.0/cdk/game/submit-simple", [this](const httplib::Request& q, httplib::Response& a) {
            {
                // This lock ends before the hold below. A handler that waited while still owning
                // `m` would block Got() on the test thread, and the test that watches for a held
                // request could never see it arrive.
                std::lock_guard lock(m);
                received = Received{q.method, q.path, q.get_header_value("Content-Type"), q.body,
                                    static_cast<int>(q.get_header_value_count("Content-Type"))};
            }
            // Keeps the request unanswered until Release is called. The request is already
            // recorded by now, so a test can tell "arrived but not answered" from "never sent".
            if (hold) server.Hold();
            // Taken again for the reply: the table test rewrites status and body between
            // redemptions under the same mutex.
            std::lock_guard lock(m);
            a.status = status;
            a.set_content(replyBody, "application/json");
        });
        server.Start();
        engine::Settings::Set("giftcode.url", server.Url("/api/v1.0/cdk/game/submit-simple"));
    }
    void TearDown() override {
        // Comes first so that a handler still held can finish; otherwise stopping the server, when
        // the fixture is destroyed, would have to wait for it.
        server.Release();
        // The clock and the settings are global and outlive the fixture, so both are put back here
        // to keep the fixed time and the local address out of later tests.
        TaptapInit::nowSeconds = nullptr;
        engine::Settings::Clear();
        BoardTest::TearDown();
    }
    // What the player holds, to compare before and after a reply.
    struct Holdings {
        // A snapshot of everything a reward can change. The triggers are listed in the board's
        // order with null entries left out, so two snapshots can be compared by length.
        std::int32_t money, chests, stock;
        std::vector<int> triggers;
        bool operator==(const Holdings&) const = default;
    };
    Holdings Now() const {
        Holdings h{money->GetValue(), chests->currentChestNumber(), loop->currentDropCoinAmount(), {}};
        for (const auto& t : board->effectTriggers)
            if (t) h.triggers.push_back(t->ID);
        return h;
    }
    // The rewards since `before`, as "money +N", "chests +N", "stock +N", "trigger ID".
    std::vector<std::string> Granted(const Holdings& before) const {
        // Takes a second snapshot and reports only what differs, always in the order money,
        // chests, stock, triggers. Expected lists must follow that order, not the order of the
        // records in the reply.
        Holdings now = Now();
        std::vector<std::string> out;
        auto delta = [&](const char* what, std::int32_t a, std::int32_t b) {
            // Only a gain needs its sign added, since to_string already writes the minus: 100 to
            // 1100 gives "money +1000", 100 to 50 gives "money -50". An unchanged amount leaves no
            // entry.
            if (a != b) out.push_back(std::string(what) + " " + (b > a ? "+" : "") + std::to_string(b - a));
        };
        delta("money", before.money, now.money);
        delta("chests", before.chests, now.chests);
        delta("stock", before.stock, now.stock);
        // Counts as new whatever lies past the old length: {} to {1, 2} gives "trigger 1" and
        // "trigger 2". This holds only while the earlier triggers stay on the board, so none may
        // be destroyed between the snapshot and this call.
        for (std::size_t i = before.triggers.size(); i < now.triggers.size(); ++i)
            out.push_back("trigger " + std::to_string(now.triggers[i]));
        return out;
    }
    // Sends one code and runs frames until its routine ends.
    void Redeem(const std::string& player = "player-1", const std::string& code = "ABCDEFGHJK123") {
        // The reply comes from another thread, so frames are pumped until the routine notices it.
        // A failed ASSERT here leaves only this helper; the calling test goes on with its own
        // checks.
        auto routine = runner->StartCoroutine(TaptapInit::GetGiftCode(player, code));
        ASSERT_TRUE(test::PumpUntil(rt, [&] { return !routine.running(); })) << "the redemption never ended";
    }
    // The texts of the tips showing, oldest dialog first.
    std::vector<std::string> ShownTips() const {
        std::vector<std::string> out;
        // The manager's list also holds windows that are closed, so only the running ones count as
        // shown.
        for (const auto& t : TipsManager::Instance->uiTips)
            if (TipWindow* tip = t.get(); tip && tip->IsRunning()) out.push_back(tip->message_Text->text);
        return out;
    }
    // Returns a copy made under the lock, so the caller can inspect it while the server thread
    // records another request.
    Received Got() {
        std::lock_guard lock(m);
        return received;
    }

    Runner* runner = nullptr;
    GoldCoinManager* money = nullptr;
    ChestManager* chests = nullptr;
    std::mutex m;
    Received received;
    // Status and body are what the handler answers next, both guarded by `m`. The default reply is
    // a refusal, so a test that sets no body is granted nothing.
    int status = 200;
    std::string replyBody = R"({"success":false})";
    // Atomic because the handler reads it outside the lock.
    std::atomic<bool> hold{false};
    // Last, so it stops (and its handlers end) before what they read goes away.
    test::TestHttpServer server;
};

// Needs no scene or server, hence a plain TEST: the signature depends on the three arguments
// alone. The second timestamp does not fit a signed 32-bit integer; squeezed into one, 4102444800
// would become -192522496 and the digest would differ.
TEST(GiftCodeSign, IsTheSha1OfTimestampNonceAndClientInLowercaseHex) {
    EXPECT_EQ(TaptapInit::GetSign_GiftCode(1700000000, "a1B2c", "testclient0001"),
              "70e3cbe89a8d895e964bbb892d7a2bb98d7a56f2");
    // Past 2038 the timestamp still counts whole seconds.
    EXPECT_EQ(TaptapInit::GetSign_GiftCode(4102444800, "a1B2c", "testclient0001"),
              "08a6b3cc70f39eba52e40e748d8ddfb37ab67257");
}

// The body is compared as one whole string, so a changed member order, an added space or a
// timestamp sent as text would each fail. The signature is the one expected in the GiftCodeSign
// test for the same time, nonce and client.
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
    // The gift code is not part of what is signed, so a new code with the clock standing still
    // must change one member and leave the signature alone.
    EXPECT_NE(Got().body.find(R"("gift_code":"ZZZZZZZZZZZZ9")"), std::string::npos);
    EXPECT_NE(Got().body.find(R"("sign":"70e3cbe89a8d895e964bbb892d7a2bb98d7a56f2")"), std::string::npos);
}

// The JSON library throws by default when it writes text that is not valid UTF-8. Here each bad
// byte must become U+FFFD instead, so the two bytes FF FE turn into two groups of EF BF BD. The
// literals are split before "ayer" because its "a" would otherwise be read as another hex digit of
// the escape.
TEST_F(GiftCodeTest, APlayerIdThatIsNotUtf8IsSentReplacedNotThrown) {
    Redeem(std::string("pl\xff\xfe" "ayer"), "ABCDEFGHJK123");
    // Parsing with exceptions off yields a discarded value for bad JSON, so the failure is
    // reported along with the body that caused it.
    const nlohmann::json body = nlohmann::json::parse(Got().body, nullptr, false);
    ASSERT_FALSE(body.is_discarded()) << Got().body;
    EXPECT_EQ(body["character_id"], "pl\xEF\xBF\xBD\xEF\xBF\xBD" "ayer");
    EXPECT_EQ(log.Count(engine::LogType::Exception), 0);
}

// Runs a table of replies through one scene. Two kinds of trouble are told apart: an unknown name
// or a trigger id out of range costs only that record, while a malformed record refuses the whole
// reply.
TEST_F(GiftCodeTest, EachReplyGrantsShowsAndLogsItsOwnOutcome) {
    const std::string ok = Common::LanguageManager::GetStringByKey("GiftCodeSucceed");
    const std::string kept = Common::LanguageManager::GetStringByKey("RuneKeptTips");
    using Texts = std::vector<std::string>;
    // One reply and its full outcome. `granted` is written in the format and order of Granted, and
    // `tips` from the oldest to the newest.
    struct Case {
        const char* what;
        int status;
        std::string body;
        Texts granted;
        Texts tips;
        std::string logged;  // a fragment of the console
    };
    // In "amount past 32 bits" the first record is a valid 1000 and still nothing is granted, so
    // all records must be checked before the first is paid out. 2147483648 is one above the
    // largest 32-bit value and -2147483649 one below the smallest. A record without a number is
    // not malformed: it simply adds nothing.
    const std::vector<Case> cases = {
        {"rewards", 200,
         R"({"success":true,"activity_id":7,"content_obj":[{"name":"Money","number":1000},{"name":"RuneChest","number":10},)"
         R"({"name":"Zorbel","number":5},{"name":"Rune","number":20}]})",
         {"money +1000", "chests +10", "stock +5", "trigger 20"}, {ok},
         R"({"RewardDatas":[{"name":"Money","number":1000},{"name":"RuneChest","number":10},)"
         R"({"name":"Zorbel","number":5},{"name":"Rune","number":20}]})"},
        {"no rewards", 200, R"({"success":true,"content_obj":[]})", {}, {ok}, R"({"RewardDatas":[]})"},
        {"negative and missing number", 200,
         R"({"success":true,"content_obj":[{"name":"Money","number":-50},{"name":"ETChest"}]})", {"money -50"}, {ok},
         "API request succeeded"},
        {"unknown name", 200, R"({"success":true,"content_obj":[{"name":"Gems","number":5},{"name":"Money","number":3}]})",
         {"money +3"}, {ok}, "Gems : 5"},
        {"trigger id outside the catalogue", 200,
         R"({"success":true,"content_obj":[{"name":"Rune","number":100000},{"name":"EffectTrigger","number":-1}]})", {},
         {ok}, "refused trigger id 100000"},
        {"more triggers than empty slots", 200,
         R"({"success":true,"content_obj":[{"name":"Rune","number":1},{"name":"Rune","number":2},{"name":"Rune","number":3}]})",
         {"trigger 1", "trigger 2"}, {kept, ok}, "no empty slot for trigger 3; it is kept"},
        {"success false", 200, R"({"success":false,"message":"used"})", {}, {}, "API request succeeded"},
        {"4xx with message", 400, R"({"success":false,"message":"<color=#FF0000>Code already used</color>"})", {},
         {"<color=#FF0000>Code already used</color>"}, "API request failed: "},
        {"5xx not JSON", 502, "Bad Gateway", {}, {}, "the failure reply is not a JSON object"},
        {"4xx without message", 404, R"({"error":"nope"})", {}, {}, "has no text \"message\""},
        {"not JSON", 200, "<html>hello</html>", {}, {}, "refused the reply, nothing granted"},
        {"no success", 200, R"({"content_obj":[]})", {}, {}, "no boolean \"success\""},
        {"success as text", 200, R"({"success":"true","content_obj":[]})", {}, {}, "no boolean \"success\""},
        {"no content", 200, R"({"success":true})", {}, {}, "no array \"content_obj\""},
        {"content as text", 200, R"({"success":true,"content_obj":"[]"})", {}, {}, "no array \"content_obj\""},
        {"amount past 32 bits", 200,
         R"({"success":true,"content_obj":[{"name":"Money","number":1000},{"name":"Money","number":2147483648}]})", {},
         {}, "record 1: \"number\" is not a 32-bit integer"},
        {"amount below 32 bits", 200, R"({"success":true,"content_obj":[{"name":"Money","number":-2147483649}]})", {},
         {}, "record 0: \"number\" is not a 32-bit integer"},
        {"fractional amount", 200, R"({"success":true,"content_obj":[{"name":"Money","number":1.5}]})", {}, {},
         "\"number\" is not a 32-bit integer"},
        {"name not text", 200, R"({"success":true,"content_obj":[{"name":5,"number":1}]})", {}, {},
         "record 0: \"name\" is not a string"},
        {"record not an object", 200, R"({"success":true,"content_obj":[["Money",5]]})", {}, {},
         "record 0 is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties both slots, so that each case starts with the same room for triggers.
        for (const auto& t : board->effectTriggers)
            if (t) board->DestroyEffectTrigger(t.get(), true);
        // A trigger kept by the previous case moves into a freed slot during this frame. It has to
        // happen before the holdings are noted, or trigger 3 would look like a grant of the next
        // reply.
        rt.RunFrames(1);
        log.Clear();
        {
            // The handler reads both values on the server's thread, so they change together under
            // its lock.
            std::lock_guard lock(m);
            status = c.status;
            replyBody = c.body;
        }
        // Tips of the previous case would otherwise still be running and be counted for this one.
        for (const auto& t : TipsManager::Instance->uiTips) t->CloseTipsWindow();
        const Holdings before = Now();
        Redeem();
        EXPECT_EQ(Granted(before), c.granted);
        EXPECT_EQ(ShownTips(), c.tips);
        EXPECT_TRUE(log.Contains(c.logged)) << "no \"" << c.logged << "\"";
        EXPECT_TRUE(log.Contains(engine::LogType::Log, c.body)) << "the reply is logged";
        // The server's words are drawn as they are: never read as markup.
        for (const auto& t : TipsManager::Instance->uiTips) {
            if (t->IsRunning()) {
                EXPECT_FALSE(t->message_Text->supportRichText);
            }
        }
    }
}

// The code is spent: a trigger it grants for a full board waits in the save for the next free slot.
TEST_F(GiftCodeTest, ATriggerThatFindsTheBoardFullIsKeptUntilASlotEmpties) {
    // Four triggers for two slots: 1 and 2 go onto the board, 3 and 4 are kept. Freeing the slots
    // one at a time then shows that the kept ones come back in the order they were granted.
    replyBody =
        R"({"success":true,"content_obj":[{"name":"Rune","number":1},{"name":"Rune","number":2},)"
        R"({"name":"Rune","number":3},{"name":"Rune","number":4}]})";
    Redeem();
    EXPECT_EQ(Slot(0)->Effect()->ID, 1);
    EXPECT_EQ(Slot(1)->Effect()->ID, 2);
    // The kept ids are saved as one comma-separated text, the oldest first.
    EXPECT_EQ(Common::PlayerPrefsExtend::GetString(RewardManager::saveKey_KeptRunes), "3,4");
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{Common::LanguageManager::GetStringByKey("RuneKeptTips"),
                                                     Common::LanguageManager::GetStringByKey("GiftCodeSucceed")}))
        << "one tip for the kept triggers of one reply";

    // Frees one slot only, so one kept trigger may move in and the other has to go on waiting. A
    // single frame is enough for the move.
    board->DestroyEffectTrigger(Slot(1)->Effect(), true);
    rt.RunFrames(1);
    ASSERT_NE(Slot(1)->Effect(), nullptr);
    EXPECT_EQ(Slot(1)->Effect()->ID, 3);
    // The id is now saved under its slot and gone from the kept list, so a restart could neither
    // lose it nor grant it twice.
    EXPECT_EQ(Saved("0-1"), 3);
    EXPECT_EQ(Common::PlayerPrefsExtend::GetString(RewardManager::saveKey_KeptRunes), "4");
    board->DestroyEffectTrigger(Slot(0)->Effect(), true);
    rt.RunFrames(1);
    EXPECT_EQ(Slot(0)->Effect()->ID, 4);
    // When the last one is placed the key itself is removed, not left behind with an empty list.
    EXPECT_FALSE(Common::PlayerPrefsExtend::HasKey(RewardManager::saveKey_KeptRunes));
}

// Covers two failures: a server that takes the request but does not answer within the one-second
// limit, and an address where nobody listens.
TEST_F(GiftCodeTest, NoServerOrAHangingOneGrantsAndShowsNothing) {
    engine::Settings::Set("net.timeout_seconds", "1");
    hold = true;
    auto routine = runner->StartCoroutine(TaptapInit::GetGiftCode("player-1", "ABCDEFGHJK123"));
    // Waits until the handler has recorded a body, which proves that the request arrived and that
    // what follows is a wait for the reply, not for a connection.
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return !Got().body.empty(); }));
    EXPECT_TRUE(routine.running());
    ASSERT_TRUE(test::PumpUntil(rt, [&] { return !routine.running(); })) << "the time-out never came";
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "API request failed: "));
    // Lets the held handler end. `hold` stays set, which no longer matters because the next
    // request goes to another port.
    server.Release();

    // Nothing listens on this port, so here connecting itself fails and the handler is not
    // reached.
    engine::Settings::Set("giftcode.url", "http://127.0.0.1:" + std::to_string(test::UnusedPort()) + "/x");
    log.Clear();
    const Holdings before = Now();
    Redeem();
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "API request failed: "));
    EXPECT_TRUE(Granted(before).empty());
    EXPECT_TRUE(ShownTips().empty());
}

// A server that redirects, floods, drips, stays silent or resets: every redemption ends by the time-out,
// grants and shows nothing, and logs no more than the start of what came.
TEST_F(GiftCodeTest, AHostileServerGrantsNothingAndEveryRequestEnds) {
    using test::HostileServer;
    engine::Settings::Set("net.timeout_seconds", "1");
    // A perfectly valid reward. Were it accepted by any path, the player's money would rise by
    // 99999 and Granted would show it.
    const std::string rich = R"({"success":true,"content_obj":[{"name":"Money","number":99999}]})";
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              std::to_string(rich.size()) + "\r\n\r\n" + rich;
    // The place the redirect points to. It is created before the table because its address is
    // written into the first case, and it must live until its request count is read at the end.
    HostileServer elsewhere(HostileServer::Behaviour::Reply, reply);
    struct Case {
        const char* what;
        HostileServer::Behaviour behaviour;
        std::string reply;
    };
    // The redirect carries the reward in its own body as well, so neither following it nor reading
    // that body may grant anything. A 307 asks the client to repeat the same POST, which would
    // hand the code and signature to the second server.
    const std::vector<Case> cases = {
        {"a redirect to another server", HostileServer::Behaviour::Reply,
         "HTTP/1.1 307 Temporary Redirect\r\nLocation: " + elsewhere.Url(GiftCodeServer::kPath) +
             "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(rich.size()) + "\r\n\r\n" + rich},
        {"an endless reply", HostileServer::Behaviour::Endless, ""},
        {"endless headers", HostileServer::Behaviour::EndlessHeaders, ""},
        {"a dripping reply", HostileServer::Behaviour::Drip, ""},
        {"a silent server", HostileServer::Behaviour::Silent, ""},
        {"a reset", HostileServer::Behaviour::Reset, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostileServer hostile(c.behaviour, c.reply);
        engine::Settings::Set("giftcode.url", hostile.Url(GiftCodeServer::kPath));
        log.Clear();
        const Holdings before = Now();
        Redeem();
        // Exactly one request: a failed redemption is not tried again by itself.
        EXPECT_EQ(hostile.requests(), 1);
        EXPECT_TRUE(Granted(before).empty());
        EXPECT_TRUE(ShownTips().empty());
        EXPECT_TRUE(log.Contains(engine::LogType::Log, "API request failed: "));
        // Adds up the text of all console lines, so an endless reply cannot slip through as many
        // short lines either.
        std::size_t logged = 0;
        for (const auto& line : log.lines()) logged += line.text.size();
        EXPECT_LT(logged, 4096u);
    }
    EXPECT_EQ(elsewhere.requests(), 0);
}

TEST_F(GiftCodeTest, AReplyPastItsLimitGrantsNothingUnlessTheSettingAllowsIt) {
    // The reward is valid and comes first; only the 70000 characters of padding push the reply
    // past 65536 bytes. With the limit raised to 131072 the very same reply is accepted, so size
    // is the only reason for the refusal.
    replyBody = R"({"success":true,"content_obj":[{"name":"Money","number":1000}],"custom":")" + std::string(70000, 'x') +
                R"("})";
    Holdings before = Now();
    Redeem();
    EXPECT_TRUE(Granted(before).empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "larger than its limit of 65536 bytes"));

    engine::Settings::Set("giftcode.reply_limit_bytes", "131072");
    before = Now();
    Redeem();
    EXPECT_EQ(Granted(before), (std::vector<std::string>{"money +1000"}));
    // Only the start of it is logged.
    int replyLines = 0;
    // The "custom" member begins within the first hundred characters, so a shortened copy of the
    // reply still contains it and can be recognised. The count afterwards makes sure that at least
    // one such line was really measured.
    for (const auto& line : log.lines()) {
        if (line.text.find("\"custom\"") == std::string::npos) continue;
        ++replyLines;
        EXPECT_LT(line.text.size(), 1024u);
    }
    EXPECT_GE(replyLines, 1);
}

// Plays client and local server against each other with no canned reply between them. Both use the
// same client id and nonce, while the server's clock is 30 seconds ahead of the client's, which
// must still be accepted.
TEST_F(GiftCodeTest, TheLocalServerRedeemsACodeOncePerPlayer) {
    GiftCodeStore codes;
    ASSERT_EQ(codes.Open(store.dir.file("codes.db")), "");
    // The "DropCoin" reward is expected to arrive as drop-coin stock, so the number 4 shows up as
    // "stock +4".
    ASSERT_EQ(codes.AddCode("Spring2024Gft", R"([{"name":"Money","number":500},{"name":"DropCoin","number":4}])"), "");
    GiftCodeServer local(codes, {"testclient0001", "a1B2c", 300, [] { return std::int64_t{1700000030}; }});
    // Port 0 lets the system choose a free port; the returned number is what goes into the
    // address.
    const int port = local.Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    // Serve occupies its thread until Stop, while this thread has to pump frames. Nothing between
    // here and the join may leave the test early, because destroying a thread that is still
    // joinable ends the process.
    std::thread serving([&] { local.Serve(); });
    engine::Settings::Set("giftcode.url", "http://127.0.0.1:" + std::to_string(port) + GiftCodeServer::kPath);

    Holdings before = Now();
    Redeem("player-1", "Spring2024Gft");
    EXPECT_EQ(Granted(before), (std::vector<std::string>{"money +500", "stock +4"}));
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{Common::LanguageManager::GetStringByKey("GiftCodeSucceed")}));

    // Clears the success tip so that the next check sees the refusal alone. The refusal text is
    // the server's own message, shown as it came.
    for (const auto& t : TipsManager::Instance->uiTips) t->CloseTipsWindow();
    before = Now();
    Redeem("player-1", "Spring2024Gft");
    EXPECT_TRUE(Granted(before).empty());
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{"this gift code was already redeemed"}));
    // Stop has to come before the join, which would otherwise wait for ever.
    local.Stop();
    serving.join();
}

TEST_F(GiftCodeTest, TheBuiltInReplyGrantsMoneyAndChests) {
    const Holdings before = Now();
    // Uses neither a routine nor the server: no frame is run, so rewards and tip must be there as
    // soon as the call returns.
    TaptapInit::TestGiftCodeJson();
    EXPECT_EQ(Granted(before), (std::vector<std::string>{"money +1000", "chests +10"}));
    EXPECT_EQ(ShownTips(), (std::vector<std::string>{"Gift code redeemed. Enjoy your rewards!"}));
}

}  // namespace
