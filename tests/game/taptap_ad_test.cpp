/*
 * Plays reward videos against a fake advert SDK and checks who gets a reward, in which order the
 * SDK is called and what is logged. Signing in starts the service and loads a first video; a play
 * shows the loaded one, and once it ends that video is disposed and another is loaded. SDK answers
 * can come at once, on a worker thread or on demand, yet a reward has to arrive once and on the
 * main thread. Settings on the fake that concern the first load must be made before the start
 * call.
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

TEST_F(TaptapTest, APlayGrantsOnlyAVerifiedRewardOnceAndLoadsTheNextVideo) {
    struct Case {
        const char* what;
        Play play;
        int granted;
        bool reloads;                // a fresh video is loaded for the next request
        // An empty list means that the lines are not compared for that case, not that none are
        // expected.
        std::vector<std::string> notices;  // play lines after the tag and the ad type
        const char* error;           // an error line, or none
    };
    const std::vector<Case> cases = {
        {"verified", Play::Verified, 1, true,
         {"OnAdShow", "OnVideoComplete", "OnRewardVerify rewardVerify: True rewardAmount: 1 rewardName: reward code: 0 msg: ",
          "OnAdClose"},
         nullptr},
        {"not verified", Play::NotVerified, 0, true,
         {"OnAdShow", "OnVideoComplete",
          "OnRewardVerify rewardVerify: False rewardAmount: 0 rewardName: reward code: 5004 msg: reward not verified",
          "code: 5004 msg: reward not verified", "OnAdClose"},
         "[TapAd] RewardVideo code: 5004 msg: reward not verified"},
        {"verified twice", Play::VerifiedTwice, 1, true, {}, nullptr},
        {"skipped", Play::Skipped, 0, true, {"OnAdShow", "OnSkippedVideo", "OnAdClose"}, nullptr},
        {"video error", Play::VideoError, 0, true, {"OnVideoError"}, "[TapAd] RewardVideo OnVideoError"},
        {"clicked", Play::Clicked, 1, true, {}, nullptr},
        {"never answers", Play::Silent, 0, false, {}, nullptr},
    };
    for (const Case& c : cases) {
        // Drops whatever the previous case left queued for the main thread, so it cannot run
        // within this one.
        engine::MainThread::Clear();
        // Each case gets its own SDK, installed before the start call, so its call list begins
        // with Init and its videos are numbered from ad1.
        auto ads = std::make_shared<platform::FakeAdvertSdk>();
        ads->play = c.play;
        platform::PlatformServices::adverts = ads;
        StartSignedIn();
        // Cleared after the start so that only lines from the play itself are compared.
        log.Clear();
        int granted = 0;
        ad().PlayRewardVideoAd([&] { ++granted; });
        rt.RunFrames(4);
        EXPECT_EQ(granted, c.granted) << c.what;
        // The first video is created and loaded during the start, before the play. If the SDK does
        // not answer, the list ends at Show: nothing is disposed and no second video is loaded.
        const Calls expected = c.reloads ? Calls{"Init", "CreateRewardVideoAd 1010001 ad1", "Load ad1", "Show ad1",
                                                 "Dispose ad1", "CreateRewardVideoAd 1010001 ad2", "Load ad2"}
                                         : Calls{"Init", "CreateRewardVideoAd 1010001 ad1", "Load ad1", "Show ad1"};
        EXPECT_EQ(ads->Calls(), expected) << c.what;
        if (!c.notices.empty()) {
            std::vector<std::string> notices;
            // rfind with position 0 tests for the prefix, and 20 is the length of that prefix
            // including its last space. Error lines with the same prefix are kept too, so "not
            // verified" lists its code line among the notices.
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
        // The component is destroyed and a frame run so that the next case starts with a new one.
        engine::Destroy(taptap->gameObject());
        rt.RunFrames(1);
    }
}

TEST_F(TaptapTest, TheRewardFromAWorkerThreadRunsOnTheMainThread) {
    StartSignedIn();
    // The mode changes after the start, so only answers that come later use worker threads.
    adSdk->delivery.mode = platform::FakeDelivery::Mode::WorkerThread;
    // The counters are atomic because the callback would touch them from another thread if the
    // hand-over to the main thread failed.
    std::atomic<int> granted{0};
    std::atomic<int> offMain{0};
    for (int video = 0; video < 3; ++video) {
        ad().PlayRewardVideoAd([&] {
            if (!engine::MainThread::IsMainThread()) ++offMain;
            ++granted;
        });
        const int want = video + 1;
        // Waits for the replacement video as well as the reward, so that the next play finds one
        // loaded. After the first play that means two loads: the one from the start and the
        // replacement.
        ASSERT_TRUE(FramesUntil([&] { return granted == want && ad().currentAd() && adSdk->CountCalls("Load") == want + 1; }));
    }
    // Joining the workers and running more frames lets late answers come in, so a reward granted
    // twice would show in the final count.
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
    // Both answers are held back until here, so the second request is made while the first is
    // still open. Both are then delivered, but only the later callback may run.
    EXPECT_EQ(adSdk->delivery.DeliverHeld(), 2);
    rt.RunFrames(2);
    EXPECT_EQ(granted, (std::vector<std::string>{"second"}));
}

TEST_F(TaptapTest, AFailedLoadIsReplacedByTheNextPlay) {
    // Set before the start so that the first load, made without any play, is the one that fails.
    // The missing message appears in the log as NULL.
    adSdk->loadErrorCode = 40021;
    adSdk->loadErrorWithoutMessage = true;
    StartSignedIn();
    rt.RunFrames(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "加载激励视频错误! 错误 code: 40021 message: NULL"));
    adSdk->loadErrorCode = 0;
    int granted = 0;
    // The play finds no usable video, so it disposes the failed one, loads another and shows that
    // in the same request.
    ad().PlayRewardVideoAd([&] { ++granted; });
    rt.RunFrames(3);
    EXPECT_EQ(granted, 1);
    const Calls calls = adSdk->Calls();
    ASSERT_GE(calls.size(), 7u);
    // Only the first seven calls are compared; what follows the show is left open. The size check
    // before this keeps the range within the list.
    EXPECT_EQ(Calls(calls.begin(), calls.begin() + 7),
              (Calls{"Init", "CreateRewardVideoAd 1010001 ad1", "Load ad1", "Dispose ad1",
                     "CreateRewardVideoAd 1010001 ad2", "Load ad2", "Show ad2"}));
}

TEST_F(TaptapTest, SingleUseVideosKeepWorkingAfterTheFirst) {
    adSdk->singleUse = true;
    StartSignedIn();
    int granted = 0;
    for (int i = 0; i < 3; ++i) {
        ad().PlayRewardVideoAd([&] { ++granted; });
        rt.RunFrames(3);
    }
    EXPECT_EQ(granted, 3);
    EXPECT_EQ(adSdk->CountCalls("Show"), 3);
    // One video is created at the start and one after each of the three plays, which makes four
    // for three shows.
    EXPECT_EQ(adSdk->CountCalls("CreateRewardVideoAd"), 4);
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "OnVideoError"));
}

TEST_F(TaptapTest, PlayBeforeTheAdvertServiceStartedGrantsNothing) {
    // The advert service gets no answer to its start, while signing in still works. The player id
    // checked below confirms that, so the refusal is due to the advert service alone.
    adSdk->startUpAnswers = false;
    Start();
    rt.RunFrames(3);
    ASSERT_EQ(TaptapInit::PlayerId, "fake-player-0001");
    int granted = 0;
    taptap->PlayRewardVideoAd([&] { ++granted; });
    rt.RunFrames(3);
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "TapAd 没有初始化!"));
    // Init is the only call, so the refused play did not even create a video.
    EXPECT_EQ(adSdk->Calls(), (Calls{"Init"}));
}

}  // namespace
