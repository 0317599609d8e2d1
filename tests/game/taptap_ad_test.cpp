/*
 * Plays reward videos through the game's TapTap component against a fake advert service, and
 * checks when the reward callback runs, what is logged and which calls reach the service. Signing
 * in creates and loads one video, and each later play shows that same video. The fake decides how
 * a show is answered and whether the answer comes at once, from a worker thread or on demand.
 * Since answers reach the game over later frames, the tests run frames before they look at the
 * result.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "TaptapFixture.h"

using Play = platform::FakeAdvertSdk::Play;
using taptap_test::TaptapTest;
using Calls = std::vector<std::string>;

namespace {

// One current video: whatever a play's answer, nothing disposes of it or requests another.
TEST_F(TaptapTest, APlayGrantsOnlyAVerifiedRewardOnceAndKeepsItsVideo) {
    // An empty notice list or a null error means that the case does not check that part of the
    // log, not that nothing was logged.
    struct Case {
        const char* what;
        Play play;
        int granted;
        std::vector<std::string> notices;  // play lines after the tag and the ad type
        const char* error;           // an error line, or none
    };
    // The grant hangs on the verification, not on the video being shown to its end: "not verified"
    // completes and still grants nothing. A second verification of the same show must not grant
    // again.
    const std::vector<Case> cases = {
        {"verified", Play::Verified, 1,
         {"OnAdShow", "OnVideoComplete", "OnRewardVerify rewardVerify: True rewardAmount: 1 rewardName: reward code: 0 msg: ",
          "OnAdClose"},
         nullptr},
        {"not verified", Play::NotVerified, 0,
         {"OnAdShow", "OnVideoComplete",
          "OnRewardVerify rewardVerify: False rewardAmount: 0 rewardName: reward code: 5004 msg: reward not verified",
          "code: 5004 msg: reward not verified", "OnAdClose"},
         "[TapAd] RewardVideo code: 5004 msg: reward not verified"},
        {"verified twice", Play::VerifiedTwice, 1, {}, nullptr},
        {"skipped", Play::Skipped, 0, {"OnAdShow", "OnSkippedVideo", "OnAdClose"}, nullptr},
        {"video error", Play::VideoError, 0, {"OnVideoError"}, "[TapAd] RewardVideo OnVideoError"},
        {"clicked", Play::Clicked, 1, {}, nullptr},
        {"never answers", Play::Silent, 0, {}, nullptr},
    };
    for (const Case& c : cases) {
        // Drops work still queued by the previous case, which could otherwise run among this
        // case's frames.
        engine::MainThread::Clear();
        auto ads = std::make_shared<platform::FakeAdvertSdk>();
        ads->play = c.play;
        // The new fake has to be in place before the sign-in, because the video is created and
        // loaded there.
        platform::PlatformServices::adverts = ads;
        StartSignedIn();
        // Cleared after the start, so the notices compared below are those of the play alone.
        log.Clear();
        int granted = 0;
        ad().PlayRewardVideoAd([&] { ++granted; });
        rt.RunFrames(4);
        EXPECT_EQ(granted, c.granted) << c.what;
        // The whole call list is compared, so disposing of the video or requesting a second one
        // would show up as an extra entry.
        EXPECT_EQ(ads->Calls(), (Calls{"Init", "CreateRewardVideoAd 1010001 ad1", "Load ad1", "Show ad1"})) << c.what;
        if (!c.notices.empty()) {
            std::vector<std::string> notices;
            // Keeps the lines that begin with the tag and ad type and cuts off those 20
            // characters. Error lines carry the same start, which is why the "code: 5004" line
            // stands among the notices as well.
            for (const auto& l : log.lines())
                if (l.text.rfind("[TapAd] RewardVideo ", 0) == 0) notices.push_back(l.text.substr(20));
            EXPECT_EQ(notices, c.notices) << c.what;
        }
        if (c.error) {
            EXPECT_TRUE(log.Contains(engine::LogType::Error, c.error)) << c.what;
        }
        if (c.play == Play::Clicked) {
            EXPECT_TRUE(log.Contains(engine::LogType::Warning, "激励视频 点击"));
        }
        // The frame after the destroy lets the old component go before the next case starts a new
        // one.
        engine::Destroy(taptap->gameObject());
        rt.RunFrames(1);
    }
}

TEST_F(TaptapTest, TheRewardFromAWorkerThreadRunsOnTheMainThread) {
    StartSignedIn();
    // Switched after the sign-in, so it is the answers to the plays that come from worker threads.
    adSdk->delivery.mode = platform::FakeDelivery::Mode::WorkerThread;
    // Atomic because a callback that did run on a worker would otherwise race with the reads here,
    // in the very case this test is meant to catch.
    std::atomic<int> granted{0};
    std::atomic<int> offMain{0};
    for (int video = 0; video < 3; ++video) {
        ad().PlayRewardVideoAd([&] {
            // Counted before the grant, so once the wait below sees the grant, a wrong thread has
            // already been recorded.
            if (!engine::MainThread::IsMainThread()) ++offMain;
            ++granted;
        });
        const int want = video + 1;
        // Each grant is awaited before the next play, because a newer request takes the place of
        // an unanswered one.
        ASSERT_TRUE(FramesUntil([&] { return granted == want; }));
    }
    EXPECT_EQ(adSdk->CountCalls("CreateRewardVideoAd"), 1);
    // Joining the workers and running two more frames gives a late second answer time to show up
    // as a fourth grant.
    adSdk->delivery.JoinWorkers();
    rt.RunFrames(2);
    EXPECT_EQ(granted, 3);
    EXPECT_EQ(offMain, 0);
}

TEST_F(TaptapTest, OnlyTheLatestOfTwoUnansweredRequestsIsGranted) {
    StartSignedIn();
    adSdk->delivery.mode = platform::FakeDelivery::Mode::OnDemand;
    std::vector<std::string> granted;
    ad().PlayRewardVideoAd([&] { granted.push_back("first"); });
    ad().PlayRewardVideoAd([&] { granted.push_back("second"); });
    // Both shows are answered, yet the second request has replaced the first one's callback, so
    // the first is never paid.
    EXPECT_EQ(adSdk->delivery.DeliverHeld(), 2);
    rt.RunFrames(2);
    EXPECT_EQ(granted, (std::vector<std::string>{"second"}));
}

// A failed load leaves its video current: the next play shows it without a new request, and the
// service's answer to that show (here a video error) is all that happens.
TEST_F(TaptapTest, AFailedLoadIsShownByTheNextPlayWithoutANewRequest) {
    // Set before the sign-in because the load happens there. With no message given, the log line
    // must read NULL in its place.
    adSdk->loadErrorCode = 40021;
    adSdk->loadErrorWithoutMessage = true;
    StartSignedIn();
    rt.RunFrames(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "加载激励视频错误! 错误 code: 40021 message: NULL"));
    // The service would now load without an error, so the single Load in the final call list shows
    // that the play did not try again.
    adSdk->loadErrorCode = 0;
    int granted = 0;
    ad().PlayRewardVideoAd([&] { ++granted; });
    rt.RunFrames(3);
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "OnVideoError"));
    EXPECT_EQ(adSdk->Calls(), (Calls{"Init", "CreateRewardVideoAd 1010001 ad1", "Load ad1", "Show ad1"}));
}

// Every request shows the one current video again; whether it plays twice is the service's to say.
TEST_F(TaptapTest, EveryPlayShowsTheOneCurrentVideo) {
    struct Case {
        const char* what;
        bool singleUse;
        int granted;
    };
    // Three plays give three shows in both cases. The replayable video grants 3 times; the
    // single-use one grants for its first show alone.
    for (const Case& c : {Case{"replayable", false, 3}, Case{"single use", true, 1}}) {
        SCOPED_TRACE(c.what);
        engine::MainThread::Clear();
        auto ads = std::make_shared<platform::FakeAdvertSdk>();
        ads->singleUse = c.singleUse;
        platform::PlatformServices::adverts = ads;
        StartSignedIn();
        const auto first = ad().currentAd();
        int granted = 0;
        for (int i = 0; i < 3; ++i) {
            ad().PlayRewardVideoAd([&] { ++granted; });
            rt.RunFrames(3);
        }
        EXPECT_EQ(granted, c.granted);
        EXPECT_EQ(ads->CountCalls("Show ad1"), 3);
        EXPECT_EQ(ads->CountCalls("CreateRewardVideoAd"), 1);
        EXPECT_EQ(ad().currentAd(), first);
        engine::Destroy(taptap->gameObject());
        rt.RunFrames(1);
    }
}

TEST_F(TaptapTest, PlayBeforeTheAdvertServiceStartedGrantsNothing) {
    // The advert service never reports that it has started, while the sign-in still completes. The
    // player id is asserted first, so the refusal can be put down to the adverts.
    adSdk->startUpAnswers = false;
    Start();
    rt.RunFrames(3);
    ASSERT_EQ(TaptapInit::PlayerId, "fake-player-0001");
    int granted = 0;
    taptap->PlayRewardVideoAd([&] { ++granted; });
    rt.RunFrames(3);
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "TapAd 没有初始化!"));
    // Nothing after Init: no video was requested, and the play did not reach the service.
    EXPECT_EQ(adSdk->Calls(), (Calls{"Init"}));
}

}  // namespace
