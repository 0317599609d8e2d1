#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "platform/AdvertOverlay.h"
#include "platform/AdvertSdk.h"

// Rewarded videos through the advert service. Callers hand PlayRewardVideoAd an action; it runs on the
// main thread once the service verifies that the video was watched, and never otherwise. Reach it as
// TaptapInit::Instance()->taptapAD->PlayRewardVideoAd(action). Started by a successful sign-in.
class TaptapAD : public engine::Behaviour {
    ZORBEL_COMPONENT(TaptapAD)
  public:
    TaptapAD() = default;
    TaptapAD(const TaptapAD& o) : engine::Behaviour(o) {}

    // Settings (docs/SETTINGS.md); the media key is a secret and never logged.
    static std::string clientName();
    static std::string mediaKey();
    static std::int64_t mediaId();
    static constexpr const char* mediaName = "Zorbel";
    static std::int32_t adID();
    // Starts every console line of a play notification.
    static constexpr const char* adTag = "[TapAd]";
    // The desktop video overlay's texts from the string table, in the selected language.
    static platform::AdvertOverlay::Words OverlayWords();

    // The privacy answers given to the service at start-up.
    class FormalCustomControllerWrapper : public platform::AdPrivacyController {
      public:
        explicit FormalCustomControllerWrapper(engine::Ref<TaptapAD> e) : example(std::move(e)) {}
        engine::Ref<TaptapAD> example;
        bool CanUseLocation() override { return false; }
        std::optional<platform::AdLocation> Location() override { return std::nullopt; }
        bool CanUsePhoneState() override { return true; }
        std::string DeviceImei() override { return ""; }
        bool CanUseWifiState() override { return true; }
        bool CanWriteExternalStorage() override { return true; }
        std::optional<std::string> DeviceOaid() override { return std::nullopt; }
        bool CanReadInstalledApps() override { return true; }
        bool CanUseAndroidId() override { return true; }
        std::optional<std::string> CustomUserInfo() override { return std::nullopt; }
    };

    // Load notifications of one video: logged only. A failed video stays the current one; the next
    // play shows it, and what that does is the service's to say.
    class RewardVideoAdLoadListener : public platform::AdLoadListener {
      public:
        explicit RewardVideoAdLoadListener(engine::Ref<TaptapAD> e) : example(std::move(e)) {}
        engine::Ref<TaptapAD> example;  // read on the main thread only
        void OnError(int code, const std::optional<std::string>& message) override;
        void OnRewardVideoCached(platform::RewardVideoAd& ad) override;
        void OnRewardVideoAdLoad(platform::RewardVideoAd& ad) override;
    };

    // Play notifications of one play request, holding the caller's reward action. Closing, errors and
    // skips only log: the same video stays current for the next request.
    class RewardVideoInteractionListener : public platform::AdInteractionListener {
      public:
        RewardVideoInteractionListener(engine::Ref<TaptapAD> e, std::function<void()> cb)
            : example(std::move(e)), callback(std::move(cb)) {}
        engine::Ref<TaptapAD> example;  // read on the main thread only
        std::function<void()> callback;
        void OnAdShow(platform::RewardVideoAd& ad) override;
        void OnAdClose(platform::RewardVideoAd& ad) override;
        void OnVideoComplete(platform::RewardVideoAd& ad) override;
        void OnVideoError(platform::RewardVideoAd& ad) override;
        void OnRewardVerify(platform::RewardVideoAd& ad, bool rewardVerify, int rewardAmount,
                            const std::string& rewardName, int code, const std::string& msg) override;
        void OnSkippedVideo(platform::RewardVideoAd& ad) override;
        void OnAdClick(platform::RewardVideoAd& ad) override;
        // Runs the reward action on the main thread, once per play request whatever the service repeats.
        void ClaimReward();

      private:
        std::atomic<bool> claimed_{false};
    };

    // Starts the advert service (after a successful sign-in); its completion loads the first video.
    void InitTaptapAD();
    // Requests a new video, replacing the current one.
    void LoadRewardVideoAd();
    // Plays the current video (loading one first when there is none); `callback` runs on the main thread
    // when the reward is verified. A later request replaces an unanswered one's action.
    void PlayRewardVideoAd(std::function<void()> callback);

    // For tests and tools.
    const std::shared_ptr<platform::RewardVideoAd>& currentAd() const { return _tapRewardAd; }

  protected:
    void Awake() override;

  private:
    void onInitedCallback();
    platform::AdvertSdk* Sdk() const;

    std::shared_ptr<platform::AdvertSdk> _sdk;
    std::shared_ptr<platform::RewardVideoAd> _tapRewardAd;
};
