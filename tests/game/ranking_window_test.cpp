// The leaderboard through its real controls over a scripted platform: rows in the platform's order with
// the player's own marked, overlapping reads, fewer rows than asked, a signed-out player, and the new
// best submitted once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Taptap/TaptapInit.h"
#include "UI/MenuWindowBuilder.h"
#include "UI/Ranking_UIWindow.h"
#include "UI/UIWindowBuilder.h"
#include "WindowFixture.h"
#include "ZorbelEventDefine.h"
#include "engine/events/MessageDispatcher.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"

namespace {

// An empty nickname leaves the field out altogether instead of storing an empty string, so such a
// member exercises the missing-field path.
platform::LeaderboardEntry Member(const std::string& id, const std::string& nickname, double value) {
    platform::LeaderboardEntry e;
    e.member.objectId = id;
    if (!nickname.empty()) e.member.fields["nickname"] = nickname;
    e.value = value;
    return e;
}

// The fake platform holds its answers until a test delivers them, which lets a test act while a
// read is still in flight. Each test starts signed out, with the window built but not opened.
class RankingWindowTest : public window_test::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        sdk = std::make_shared<platform::FakePlatformSdk>();
        sdk->user.objectId = "me";
        sdk->user.fields["nickname"] = "Me";
        // OnDemand keeps each answer back until DeliverHeld is called; a test that forgets to
        // deliver sees no rows.
        sdk->delivery.mode = platform::FakeDelivery::Mode::OnDemand;
        sdk->boards["WeekRank"] = {Member("a", "Ann", 900), Member("me", "Me", 480), Member("n", "", 120)};
        platform::PlatformServices::platform = sdk;
        window = MenuWindowBuilder::BuildRankingWindow(canvas->transform());
        auto* go = engine::GameObject::Create("Rank_Button");
        auto* rect = go->ReplaceTransform<engine::RectTransform>();
        rect->SetParent(canvas->transform(), false);
        rect->SetSizeDelta({200, 100});
        rect->SetAnchoredPosition({0, -900});
        go->AddComponent<engine::Image>();
        open = go->AddComponent<engine::Button>();
        window->open_Button = open;
        // This frame comes after open_Button is assigned, so start-up code that looks at the
        // button finds it.
        rt.RunFrames(1);
    }
    // The platform and the player id are static and outlive the fixture. Left set, they would make
    // the next test begin signed in.
    void TearDown() override {
        platform::PlatformServices::Reset();
        TaptapInit::PlayerId.clear();
    }
    // The login answer is held like any other, so it is delivered here. The callback ignores it,
    // and the player id is set by hand to the same "me" that the fake user and the board entry
    // carry.
    void SignIn() {
        sdk->Login([](const platform::PlatformResult<platform::PlatformUser>&) {});
        sdk->delivery.DeliverHeld();
        TaptapInit::PlayerId = "me";
    }
    // Lets every answer in flight arrive, and those the answers ask for.
    void Deliver() {
        while (sdk->delivery.DeliverHeld() > 0) rt.RunFrames(1);
        // With nothing held the loop above runs no frame at all, so this one makes sure the window
        // gets at least one.
        rt.RunFrames(1);
    }
    // The defaulted comparison lets a test compare whole lists, order included, in one check.
    struct Row {
        std::string rank, name, score;
        bool self;
        bool operator==(const Row&) const = default;
    };
    // Reads what the cells display, not the window's data, so a stale or doubled cell shows up
    // here even when rows() is right.
    std::vector<Row> Shown() const {
        std::vector<Row> out;
        for (const auto& info : window->RankingScrollView->cellInfos()) {
            engine::GameObject* cell = info.obj.get();
            // An entry without a live object has no cell on screen and is skipped.
            if (!cell) continue;
            Row r{};
            // A child named neither Rank nor Name is taken as the score, and each child must carry
            // a Text. A new child in the cell would therefore disturb this reading.
            for (int k = 0; k < cell->transform()->childCount(); ++k) {
                engine::GameObject* c = cell->transform()->GetChild(k)->gameObject();
                std::string text = c->GetComponent<engine::Text>()->text;
                (c->name == "Rank" ? r.rank : c->name == "Name" ? r.name : r.score) = text;
            }
            // The own row is recognised by its background colour alone.
            r.self = cell->GetComponent<engine::Image>()->color == UIWindowBuilder::Look::kTitleBar;
            out.push_back(r);
        }
        return out;
    }
    int Calls(const std::string& prefix) const {
        int n = 0;
        // rfind from position 0 matches only at the start, and the resulting bool adds 0 or 1.
        for (const auto& c : sdk->Calls()) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    std::shared_ptr<platform::FakePlatformSdk> sdk;
    Ranking_UIWindow* window = nullptr;
    engine::Button* open = nullptr;
};

TEST_F(RankingWindowTest, ListsTheEntriesInThePlatformsOrderWithTheOwnRowMarked) {
    SignIn();
    Tap(open);
    Deliver();
    ASSERT_TRUE(window->IsRunning());
    // The prefix spells out the request's parameters, so a changed limit or field list brings the
    // count to 0.
    EXPECT_EQ(Calls("GetResults WeekRank _User version=-1 skip=0 limit=20 select=username,nickname include= "
                    "statistics="),
              1);
    EXPECT_EQ(Shown(), (std::vector<Row>{
                           {"1", "Ann", "900", false}, {"2", "Me", "480", true}, {"3", "", "120", false}}))
        << "a member without a nickname shows an empty name";

    // Fewer members at the next opening: only their rows remain, and no cell reads past them.
    sdk->boards["WeekRank"] = {Member("me", "Me", 480)};
    window->CloseRanking_UIWindow();
    Tap(open);
    Deliver();
    // The rank follows the place in the new answer: the same player moves from 2 to 1.
    EXPECT_EQ(Shown(), (std::vector<Row>{{"1", "Me", "480", true}}));
}

TEST_F(RankingWindowTest, OverlappingReadsShowTheNewestOnlyAndNeverDoubleTheRows) {
    SignIn();
    Tap(open);
    // Called directly while the first answer is still held, so two reads are in flight at once.
    window->OpenRanking_UIWindow();  // a second opening before the first answered
    Deliver();
    EXPECT_EQ(Calls("GetResults"), 2);
    // Two answers of three entries would make six rows if the second were appended to the first.
    EXPECT_EQ(window->rows().size(), 3u);
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(RankingWindowTest, ASignedOutPlayerGetsNoWindowAndSubmitsNothing) {
    Tap(open);
    Deliver();
    EXPECT_FALSE(window->IsRunning());
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "OpenRanking_UIWindow失败：未登录Taptap账号"));
    EXPECT_EQ(Calls("GetResults"), 0);
    // The record event reaches the window's side without any opening, so the signed-out check has
    // to hold on this path as well.
    engine::MessageDispatcher::SendMessage(ZorbelEventDefine::NewRecordEvent_DropCoinManager,
                                           std::int32_t{700});
    Deliver();
    EXPECT_EQ(Calls("UpdateStatistics"), 0);
}

TEST_F(RankingWindowTest, ANewBestIsSubmittedOnceWhetherTheWindowShowsOrNot) {
    SignIn();
    engine::MessageDispatcher::SendMessage(ZorbelEventDefine::NewRecordEvent_DropCoinManager,
                                           std::int32_t{700});
    Deliver();
    // The last recorded call is the submission, sent for the signed-in player with the value from
    // the message.
    EXPECT_EQ(sdk->Calls().back(), "UpdateStatistics me WeekRank=700 overwrite=0");
    EXPECT_EQ(Calls("UpdateStatistics"), 1);
    EXPECT_FALSE(window->IsRunning());
}

TEST_F(RankingWindowTest, AFailedReadKeepsTheListAsItWasAndSaysNothing) {
    SignIn();
    Tap(open);
    Deliver();
    const std::vector<Row> before = Shown();
    ASSERT_EQ(before.size(), 3u);

    sdk->readError = platform::PlatformError{500, "the leaderboard service is down"};
    // The board changes along with the failure, so if the read got through after all, Zed would
    // appear and the comparison with the old rows would fail.
    sdk->boards["WeekRank"] = {Member("z", "Zed", 5)};
    window->CloseRanking_UIWindow();
    // Cleared here so that the zero counts below cover the failed opening alone.
    log.Clear();
    Tap(open);
    Deliver();
    // One read from the first opening and one that failed: the window did ask again and did not
    // just show its old rows.
    EXPECT_EQ(Calls("GetResults"), 2);
    EXPECT_TRUE(window->IsRunning());
    EXPECT_EQ(Shown(), before);
    EXPECT_EQ(window->rows().size(), 3u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);

    // Once the service answers again, the next opening shows its rows.
    sdk->readError.reset();
    // The board still holds Zed from above, so only the error had to go for the new row to appear.
    window->CloseRanking_UIWindow();
    Tap(open);
    Deliver();
    EXPECT_EQ(Shown(), (std::vector<Row>{{"1", "Zed", "5", false}}));
}

}  // namespace
