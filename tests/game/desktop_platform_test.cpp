// The platform component on the desktop's own services: a local player and videos in the game window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Taptap/TaptapInit.h"
#include "engine/Engine.h"
#include "engine/app/Settings.h"
#include "engine/thread/MainThread.h"
#include "platform/AdvertOverlay.h"
#include "platform/DesktopAdvertSdk.h"
#include "platform/LocalPlatformSdk.h"
#include "platform/PlatformServices.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

namespace {

// Runs TaptapInit against the local sign-in, leaderboard and video player by placing them in the
// global PlatformServices. Member order matters: dir has to exist before local opens its database
// file in it, and the destructor body clears the globals while the runtime is still alive.
class DesktopPlatform : public ::testing::Test {
  protected:
    DesktopPlatform() {
        engine::Debug::SetConsoleEcho(false);
        engine::MainThread::Clear();
        platform::PlatformServices::platform = local;
        platform::PlatformServices::adverts = std::make_shared<platform::DesktopAdvertSdk>();
    }
    // Services and settings are global, so a shortened video or a forced login error would
    // otherwise reach the next test.
    ~DesktopPlatform() override {
        platform::PlatformServices::Reset();
        engine::Settings::Clear();
    }
    // The three frames give the sign-in time to answer, so callers can read PlayerId straight
    // away.
    TaptapInit* Start() {
        taptap = engine::GameObject::Create("TaptapInit")->AddComponent<TaptapInit>();
        rt.RunFrames(3);
        return taptap;
    }
    // Searches afresh on each call and gives null once the overlay is gone, which is how the tests
    // see that it has closed.
    static platform::AdvertOverlay* Overlay() { return engine::FindObjectOfType<platform::AdvertOverlay>(); }
    // Gives an empty string when no overlay or no label exists, so a comparison fails with a
    // readable message instead of dereferencing null.
    static std::string Countdown() {
        platform::AdvertOverlay* o = Overlay();
        return o && o->countdown_Text ? o->countdown_Text->text : "";
    }

    test::ScratchFolder dir;
    test::LogCapture log;
    engine::Runtime rt;
    std::shared_ptr<platform::LocalPlatformSdk> local =
        std::make_shared<platform::LocalPlatformSdk>(dir.file("leaderboard.db"));
    TaptapInit* taptap = nullptr;
};

TEST_F(DesktopPlatform, TheLocalPlayerSignsInFromTheSettingsOrFailsAsTheyAsk) {
    // A null errorCode leaves the setting unset, which lets the sign-in succeed. Code 80002 has a
    // log line of its own, while another code such as 500 is logged with its number and message.
    struct Case {
        const char* what;
        const char* errorCode;
        const char* playerId;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"signed in", nullptr, "p-42", "当前登录成功用户是：Zed"},
        {"cancelled", "80002", "", "登录取消"},
        {"refused", "500", "", "encounter exception:500 message:the local sign-in is set to fail"},
    };
    for (const Case& c : cases) {
        engine::Settings::Set("local.player_id", "p-42");
        engine::Settings::Set("local.player_nickname", "Zed");
        if (c.errorCode) engine::Settings::Set("local.login_error_code", c.errorCode);
        // A new SDK for each case, created after the settings are written, so the player signed in
        // by the first case does not carry over into the failing ones.
        platform::PlatformServices::platform = std::make_shared<platform::LocalPlatformSdk>(dir.file("lb.db"));
        log.Clear();
        Start();
        // PlayerId is static and outlives the destroyed component, so the empty id expected after
        // the first case also shows that "p-42" was not left behind.
        EXPECT_EQ(TaptapInit::PlayerId, c.playerId) << c.what;
        EXPECT_TRUE(log.Contains(engine::LogType::Log, c.line)) << c.what;
        engine::Destroy(taptap->gameObject());
        rt.RunFrames(1);
        engine::Settings::Clear();
    }
}

// Follows one video from request to close button, then repeats it to show that the first run
// leaves the player usable.
TEST_F(DesktopPlatform, AVideoWatchedToTheEndGrantsOnceAndTheNextOneIsReady) {
    Start();
    ASSERT_EQ(TaptapInit::PlayerId, "local-player");
    auto first = taptap->taptapAD->currentAd();
    ASSERT_NE(first, nullptr);
    int granted = 0;
    taptap->taptapAD->PlayRewardVideoAd([&] { ++granted; });
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(Countdown(), "Reward in 5 s");
    rt.AdvanceSeconds(2.5);
    // 2.5 s of the 5 s are left and the label rounds up, so it reads 3.
    EXPECT_EQ(Countdown(), "Reward in 3 s");
    EXPECT_EQ(granted, 0);
    // Brings the total to 5.1 s, just past the end. The grant comes here, not when the overlay is
    // closed.
    rt.AdvanceSeconds(2.6);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(Countdown(), "Reward earned");
    rt.AdvanceSeconds(10);  // the overlay waits for its close button
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_EQ(granted, 1);
    Overlay()->close_Button->onClick.Invoke();
    rt.RunFrames(3);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(taptap->taptapAD->currentAd(), first) << "the one video stays current";
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "RewardVideo OnRewardVerify rewardVerify: True"));

    // The next video plays as the first did.
    taptap->taptapAD->PlayRewardVideoAd([&] { ++granted; });
    rt.AdvanceSeconds(5.1);
    Overlay()->close_Button->onClick.Invoke();
    rt.RunFrames(2);
    EXPECT_EQ(granted, 2);
}

// A second request while the video shows is held by it: the video plays on and grants the newest
// request once, the older one never; nothing fails and nothing is reloaded.
TEST_F(DesktopPlatform, ARequestWhileTheVideoShowsIsHeldAndGrantedAtItsEnd) {
    Start();
    auto first = taptap->taptapAD->currentAd();
    std::vector<std::string> granted;
    taptap->taptapAD->PlayRewardVideoAd([&] { granted.push_back("first"); });
    rt.AdvanceSeconds(2);
    platform::AdvertOverlay* shown = Overlay();
    ASSERT_NE(shown, nullptr);
    taptap->taptapAD->PlayRewardVideoAd([&] { granted.push_back("second"); });
    rt.RunFrames(3);
    // The same overlay with its countdown still running: a restarted video would read 5 s, not 3.
    EXPECT_EQ(Overlay(), shown);
    EXPECT_EQ(Countdown(), "Reward in 3 s");
    rt.AdvanceSeconds(3.1);
    EXPECT_EQ(granted, std::vector<std::string>{"second"});
    Overlay()->close_Button->onClick.Invoke();
    rt.RunFrames(3);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_EQ(granted, std::vector<std::string>{"second"});
    EXPECT_FALSE(log.Contains("OnVideoError"));
    EXPECT_EQ(taptap->taptapAD->currentAd(), first);
}

TEST_F(DesktopPlatform, AVideoClosedEarlyGrantsNothing) {
    // Set before Start, so the video that follows lasts 3 s instead of the default 5.
    engine::Settings::Set("local.video_seconds", "3");
    Start();
    int granted = 0;
    taptap->taptapAD->PlayRewardVideoAd([&] { ++granted; });
    EXPECT_EQ(Countdown(), "Reward in 3 s");
    // Closes 0.1 s before the reward is due. The 5 s run afterwards would reveal a countdown that
    // outlived its overlay.
    rt.AdvanceSeconds(2.9);
    Overlay()->close_Button->onClick.Invoke();
    rt.AdvanceSeconds(5);
    EXPECT_EQ(granted, 0);
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "RewardVideo OnSkippedVideo"));
    EXPECT_FALSE(log.Contains("OnRewardVerify"));
}

// Every request adds one line to answers, so the final comparison checks the results and their
// order together.
TEST_F(DesktopPlatform, TheLeaderboardTakesTheSignedInPlayersBest) {
    std::vector<std::string> answers;
    auto stored = [&](const platform::PlatformResult<std::map<std::string, double>>& r) {
        answers.push_back(r.ok() ? "stored " + std::to_string(static_cast<int>(r.value->at("WeekRank")))
                                 : "error " + std::to_string(r.error.code));
    };
    const platform::PlatformUser player{"local-player", {{"nickname", "Player"}, {"username", "local-player"}}};
    local->UpdateStatistics(player, {{"WeekRank", 10}}, false, stored);  // nobody signed in yet
    Start();
    local->UpdateStatistics(player, {{"WeekRank", 480}}, false, stored);
    // The lower score is accepted but does not replace the best, so the answer is "stored 480"
    // again.
    local->UpdateStatistics(player, {{"WeekRank", 300}}, false, stored);
    const platform::PlatformUser other{"someone-else", {{"nickname", "Eve"}}};
    // Scores for anyone but the signed-in player are refused with 403, so 9999 does not appear in
    // the results below.
    local->UpdateStatistics(other, {{"WeekRank", 9999}}, false, stored);
    platform::LeaderboardQuery query;
    query.limit = 20;
    query.selectKeys = {"username", "nickname"};
    local->GetResults({"WeekRank", "_User"}, query,
                      [&](const platform::PlatformResult<std::vector<platform::LeaderboardEntry>>& r) {
                          ASSERT_TRUE(r.ok());
                          for (const auto& e : *r.value)
                              answers.push_back(std::to_string(e.rank) + " " + e.member.Get("nickname") + " " +
                                                std::to_string(static_cast<int>(e.value)));
                      });
    // Only the 401 from before the sign-in has arrived, delivered during Start's frames. The four
    // later requests are still waiting.
    EXPECT_TRUE(answers.size() == 1) << "answers come on a later frame";
    rt.RunFrames(1);
    // Ranks count from 0, so the only player on the board is listed as "0 Player 480".
    EXPECT_EQ(answers, (std::vector<std::string>{"error 401", "stored 480", "stored 480", "error 403", "0 Player 480"}));
}

}  // namespace
