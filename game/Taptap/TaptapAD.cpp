/*
 * Connects the game to the platform's rewarded video service: it starts the service, keeps one
 * video ad, and runs the caller's callback once the service verifies the reward. InitTaptapAD has
 * to come first; when it completes, the first ad is loaded, and PlayRewardVideoAd then attaches a
 * listener and shows the ad. Service callbacks may arrive on other threads, so those that touch
 * the component or the game go through OnMainThread.
 */
#include "Taptap/TaptapAD.h"

#include "MyCommon/Localization/LanguageManager.h"
#include "Taptap/TaptapInit.h"
#include "engine/app/Settings.h"
#include "engine/thread/MainThread.h"
#include "platform/PlatformServices.h"

using engine::Debug;

platform::AdvertOverlay::Words TaptapAD::OverlayWords() {
    using Common::LanguageManager;
    // The values fill the struct by position: title, countdown, earned, close. Reordering them
    // would put words in the wrong place without a compile error.
    return {LanguageManager::GetStringByKey("UI_Video_Title"), LanguageManager::GetStringByKey("UI_Video_Countdown"),
            LanguageManager::GetStringByKey("UI_Video_Earned"), LanguageManager::GetStringByKey("UI_Video_Close")};
}

namespace {

const char* kNotInited = "TapAd 没有初始化!";

const char* TrueFalse(bool b) { return b ? "True" : "False"; }

// Runs `fn` now on the main thread, else at the start of the next frame there.
void OnMainThread(std::function<void()> fn) {
    // On the main thread `fn` has finished by the time this returns; elsewhere it has only been
    // queued, so callers cannot count on its effects yet.
    if (engine::MainThread::IsMainThread()) fn();
    else engine::MainThread::Post(std::move(fn));
}

std::string Line(platform::RewardVideoAd& ad, const std::string& rest) {
    return std::string(TaptapAD::adTag) + " " + ad.type() + " " + rest;
}

}  // namespace

std::string TaptapAD::clientName() { return TaptapInit::ClientId(); }

std::string TaptapAD::mediaKey() {
    return engine::Settings::GetString("ads.media_key", "ZbDevMediaKey00000000000000000000000000000000000000000000000000");
}

std::int64_t TaptapAD::mediaId() {
    return static_cast<std::int64_t>(engine::Settings::GetNumber("ads.media_id", 1010000));
}

std::int32_t TaptapAD::adID() { return static_cast<std::int32_t>(engine::Settings::GetNumber("ads.space_id", 1010001)); }

void TaptapAD::Awake() {}

// The one gate for loading and playing: null both when the build has no service and while
// initialisation is still pending.
platform::AdvertSdk* TaptapAD::Sdk() const { return _sdk && _sdk->IsInited() ? _sdk.get() : nullptr; }

void TaptapAD::InitTaptapAD() {
    _sdk = platform::PlatformServices::adverts;
    // A build without adverts is a normal case, logged but not an error. _sdk stays null, so later
    // load and play calls stop at Sdk().
    if (!_sdk) {
        Debug::Log("TapAd: no advert service on this build; rewarded videos are off");
        return;
    }
    platform::AdvertConfig config;
    config.mediaId = mediaId();
    config.mediaName = mediaName;
    config.mediaKey = mediaKey();
    config.mediaVersion = std::string("1");  // moved in: GCC 12 falsely warns (-Wrestrict) on assigning a literal
    config.channel = "taptap2";
    config.clientId = clientName();
    config.debugLog = true;
    // Initialisation can end after this component is gone. The callback therefore holds a Ref and
    // resolves it only inside the main-thread function, just before use.
    engine::Ref<TaptapAD> self(this);
    _sdk->Init(config, std::make_shared<FormalCustomControllerWrapper>(self), [self] {
        OnMainThread([self] {
            if (TaptapAD* me = self.get()) me->onInitedCallback();
        });
    });
}

void TaptapAD::onInitedCallback() {
    Debug::Log("TapAd：初始化完毕");
    // Loading starts right away so that a video has time to arrive before the player asks for one.
    LoadRewardVideoAd();
}

void TaptapAD::LoadRewardVideoAd() {
    platform::AdvertSdk* sdk = Sdk();
    if (!sdk) {
        Debug::LogError(kNotInited);
        return;
    }
    // At most one ad is held: the old one is disposed of before its replacement is requested.
    if (_tapRewardAd) {
        _tapRewardAd->Dispose();
        _tapRewardAd.reset();
    }
    platform::AdRequest request;
    request.spaceId = adID();
    _tapRewardAd = sdk->CreateRewardVideoAd(request);
    // The service may return no ad. The member is then null, which PlayRewardVideoAd tests after
    // its own load attempt.
    if (!_tapRewardAd) return;
    // The listener is attached before Load so that no notification can come too early for it.
    _tapRewardAd->SetLoadListener(std::make_shared<RewardVideoAdLoadListener>(this));
    _tapRewardAd->Load();
}

// `callback` runs only for a verified reward. When the service is not ready or no ad can be
// created, the call logs an error and drops the callback, so the caller hears nothing.
void TaptapAD::PlayRewardVideoAd(std::function<void()> callback) {
    if (!Sdk()) {
        Debug::LogError(kNotInited);
        return;
    }
    if (!_tapRewardAd) LoadRewardVideoAd();
    if (!_tapRewardAd) {
        Debug::LogError(std::string(adTag) + "未加载好视频,无法播放!");
        return;
    }
    // Each play gets a new listener with its own callback and claim flag, so a claim from one play
    // does not block the next. It must be in place before Show.
    _tapRewardAd->SetInteractionListener(
        std::make_shared<RewardVideoInteractionListener>(this, std::move(callback)));
    _tapRewardAd->Show();
}

// Load notifications.

void TaptapAD::RewardVideoAdLoadListener::OnError(int code, const std::optional<std::string>& message) {
    // The message is optional, so a missing one is logged as NULL.
    Debug::LogError("加载激励视频错误! 错误 code: " + std::to_string(code) + " message: " + message.value_or("NULL"));
}

void TaptapAD::RewardVideoAdLoadListener::OnRewardVideoCached(platform::RewardVideoAd& ad) {
    Debug::Log(ad.type() + "素材 Cached 完毕! ad != null: True Thread On MainThread: " +
               TrueFalse(engine::MainThread::IsMainThread()));
}

void TaptapAD::RewardVideoAdLoadListener::OnRewardVideoAdLoad(platform::RewardVideoAd& ad) {
    Debug::Log(ad.type() + "素材 Load 完毕! ad != null: True Thread On MainThread: " +
               TrueFalse(engine::MainThread::IsMainThread()));
}

// Play notifications.

void TaptapAD::RewardVideoInteractionListener::OnAdShow(platform::RewardVideoAd& ad) { Debug::Log(Line(ad, "OnAdShow")); }

// Closing grants nothing; only OnRewardVerify leads to the reward.
void TaptapAD::RewardVideoInteractionListener::OnAdClose(platform::RewardVideoAd& ad) {
    Debug::Log(Line(ad, "OnAdClose"));
}

void TaptapAD::RewardVideoInteractionListener::OnVideoComplete(platform::RewardVideoAd& ad) {
    Debug::Log(Line(ad, "OnVideoComplete"));
}

void TaptapAD::RewardVideoInteractionListener::OnVideoError(platform::RewardVideoAd& ad) {
    Debug::LogError(Line(ad, "OnVideoError"));
}

// The verify flag alone decides the grant. Amount and name are only logged: what the player
// receives is up to the callback given to PlayRewardVideoAd.
void TaptapAD::RewardVideoInteractionListener::OnRewardVerify(platform::RewardVideoAd& ad, bool rewardVerify,
                                                              int rewardAmount, const std::string& rewardName,
                                                              int code, const std::string& msg) {
    Debug::Log(Line(ad, std::string("OnRewardVerify rewardVerify: ") + TrueFalse(rewardVerify) +
                            " rewardAmount: " + std::to_string(rewardAmount) + " rewardName: " + rewardName +
                            " code: " + std::to_string(code) + " msg: " + msg));
    if (rewardVerify) ClaimReward();
    else Debug::LogError(Line(ad, "code: " + std::to_string(code) + " msg: " + msg));
}

void TaptapAD::RewardVideoInteractionListener::OnSkippedVideo(platform::RewardVideoAd& ad) {
    Debug::Log(Line(ad, "OnSkippedVideo"));
}

void TaptapAD::RewardVideoInteractionListener::OnAdClick(platform::RewardVideoAd& ad) {
    Debug::Log(Line(ad, "OnAdClick"));
    Debug::LogWarning("激励视频 点击");
}

void TaptapAD::RewardVideoInteractionListener::ClaimReward() {
    // One watched video grants once, even when the service verifies it again.
    if (!callback || claimed_.exchange(true)) return;
    // The callback is passed as a copy, so a queued grant does not depend on this listener staying
    // alive.
    OnMainThread(callback);
}
