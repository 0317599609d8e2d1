/*
 * Drives TaptapInit against fake platform and advert SDKs and checks the chain that a sign-in sets
 * off. Waking the component starts the platform SDK and asks for a login; the answer comes in a
 * later frame, fills the static TaptapInit::PlayerId and only then starts the advert SDK, whose
 * own answer leads to creating and loading a reward video. The tests set up the fakes before the
 * component wakes, step frames, then read the recorded calls and the captured log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TaptapFixture.h"
#include "engine/app/Settings.h"

using taptap_test::TaptapTest;
using Calls = std::vector<std::string>;

namespace {

TEST_F(TaptapTest, SignInStartsTheSdkThenRecordsThePlayerThenStartsAdverts) {
    // The settings have to be in place before Start(), because the client id is already part of
    // the Init call recorded at wake-up.
    engine::Settings::Set("platform.client_id", "testclient0001");
    engine::Settings::Set("platform.client_token", "SecretClientToken0000000000000000000000");
    engine::Settings::Set("ads.media_key", "SecretMediaKey");
    Start();
    // Started and asked at wake-up, answered later.
    EXPECT_EQ(platformSdk->Calls(), (Calls{"Init testclient0001 cn", "Login"}));
    EXPECT_EQ(platformSdk->config().clientToken, "SecretClientToken0000000000000000000000");
    EXPECT_EQ(TaptapInit::PlayerId, "");
    EXPECT_EQ(taptap->signInState(), TaptapInit::SignIn::SigningIn);
    EXPECT_TRUE(adSdk->Calls().empty());

    // This frame delivers the login answer. The advert SDK gets its Init in the same frame, but
    // its answer waits for the next one.
    rt.RunFrames(1);
    EXPECT_EQ(TaptapInit::PlayerId, "fake-player-0001");
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "login success:fake-player-0001 Tester"));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "当前登录成功用户是：Tester"));
    EXPECT_EQ(adSdk->Calls(), (Calls{"Init"}));

    rt.RunFrames(1);
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "TapAd：初始化完毕"));
    EXPECT_EQ(adSdk->Calls(), (Calls{"Init", "CreateRewardVideoAd 1010001 ad1", "Load ad1"}));
    platform::AdvertConfig config = adSdk->config();
    EXPECT_EQ(config.mediaName, "Zorbel");
    EXPECT_EQ(config.mediaVersion, "1");
    EXPECT_EQ(config.channel, "taptap2");
    EXPECT_EQ(config.clientId, "testclient0001");
    EXPECT_EQ(config.mediaKey, "SecretMediaKey");
    EXPECT_TRUE(config.debugLog);
    EXPECT_EQ(adSdk->privacyAnswers(),
              (Calls{"no", "none", "yes", "\"\"", "yes", "yes", "none", "yes", "yes", "none"}));
    // Neither secret may reach the log at any level. Searching for the leading words also catches
    // a token that was printed cut short.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.text.find("SecretClientToken"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("SecretMediaKey"), std::string::npos) << line.text;
    }
}

TEST(TaptapSignIn, AFailedSignInLeavesThePlayerOutAndVideosOff) {
    engine::Debug::SetConsoleEcho(false);
    struct Case {
        const char* what;
        std::optional<platform::PlatformError> error;
        bool answers;
        std::vector<std::string> lines;  // information lines, in order
    };
    const std::vector<Case> cases = {
        {"cancelled", platform::PlatformError{80002, "user cancel"}, true,
         {"encounter exception:80002 message:user cancel", "登录取消"}},
        {"refused", platform::PlatformError{40301, "no network"}, true, {"encounter exception:40301 message:no network"}},
        {"never answered", std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        engine::Runtime run;
        test::LogCapture lines;
        auto sdk = std::make_shared<platform::FakePlatformSdk>();
        auto ads = std::make_shared<platform::FakeAdvertSdk>();
        sdk->loginError = c.error;
        // With no answer at all the state has to stay SigningIn; Failed is kept for a login that
        // was answered with an error.
        if (!c.answers) sdk->delivery.mode = platform::FakeDelivery::Mode::Never;
        // The component signs in on waking, so the fakes must be installed before AddComponent.
        platform::PlatformServices::platform = sdk;
        platform::PlatformServices::adverts = ads;
        auto* init = engine::GameObject::Create("TaptapInit")->AddComponent<TaptapInit>();
        run.RunFrames(5);
        EXPECT_EQ(TaptapInit::PlayerId, "") << c.what;
        EXPECT_EQ(init->signInState(), c.answers ? TaptapInit::SignIn::Failed : TaptapInit::SignIn::SigningIn) << c.what;
        std::vector<std::string> info;
        for (const auto& l : lines.lines())
            if (l.type == engine::LogType::Log) info.push_back(l.text);
        EXPECT_EQ(info, c.lines) << c.what;

        int granted = 0;
        init->taptapAD->PlayRewardVideoAd([&] { ++granted; });
        run.RunFrames(5);
        EXPECT_EQ(granted, 0) << c.what;
        EXPECT_TRUE(lines.Contains(engine::LogType::Error, "TapAd 没有初始化!")) << c.what;
        EXPECT_TRUE(ads->Calls().empty()) << c.what;
        // The services are static and outlive this pass's runtime, so they are reset before the
        // next pass or test.
        platform::PlatformServices::Reset();
    }
}

TEST_F(TaptapTest, ASignInAnsweredFromAWorkerThreadGoesOnOnTheMainThread) {
    platformSdk->delivery.mode = platform::FakeDelivery::Mode::WorkerThread;
    adSdk->delivery.mode = platform::FakeDelivery::Mode::WorkerThread;
    Start();
    // A worker thread answers after no fixed number of frames, so the test steps frames until the
    // result shows instead of counting them.
    ASSERT_TRUE(FramesUntil([&] { return ad().currentAd() != nullptr; }));
    EXPECT_EQ(TaptapInit::PlayerId, "fake-player-0001");
    ASSERT_TRUE(FramesUntil([&] { return log.Contains("素材 Load 完毕!"); }));
    EXPECT_TRUE(log.Contains(engine::LogType::Log, "RewardVideo素材 Cached 完毕! ad != null: True Thread On MainThread: False"));
}

TEST_F(TaptapTest, ANewRunSignsInAfresh) {
    StartSignedIn();
    ASSERT_EQ(TaptapInit::PlayerId, "fake-player-0001");
    // Destroying the object has to clear the static PlayerId, or the next run would start with the
    // old player's id. The frame gives the destruction time to take effect.
    engine::Destroy(taptap->gameObject());
    rt.RunFrames(1);
    EXPECT_EQ(TaptapInit::PlayerId, "");
    platformSdk->user.objectId = "fake-player-0002";
    StartSignedIn();
    EXPECT_EQ(TaptapInit::PlayerId, "fake-player-0002");
}

}  // namespace
