#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform {

// What the advert service is started with.
struct AdvertConfig {
    std::int64_t mediaId = 0;
    std::string mediaName;
    std::string mediaKey;  // a secret: never logged
    std::string mediaVersion;
    std::string channel;
    std::string clientId;
    bool debugLog = false;
};

struct AdLocation {
    double latitude = 0;
    double longitude = 0;
};

// The privacy answers the advert service asks for at start-up, in the order it asks them.
class AdPrivacyController {
  public:
    virtual ~AdPrivacyController() = default;
    virtual bool CanUseLocation() = 0;
    virtual std::optional<AdLocation> Location() = 0;
    virtual bool CanUsePhoneState() = 0;
    virtual std::string DeviceImei() = 0;
    virtual bool CanUseWifiState() = 0;
    virtual bool CanWriteExternalStorage() = 0;
    virtual std::optional<std::string> DeviceOaid() = 0;
    virtual bool CanReadInstalledApps() = 0;
    virtual bool CanUseAndroidId() = 0;
    virtual std::optional<std::string> CustomUserInfo() = 0;
};

class RewardVideoAd;

// Load notifications of one ad. They may arrive on any thread.
class AdLoadListener {
  public:
    virtual ~AdLoadListener() = default;
    // `message` is absent when the service gave none.
    virtual void OnError(int code, const std::optional<std::string>& message) = 0;
    virtual void OnRewardVideoCached(RewardVideoAd& ad) = 0;
    virtual void OnRewardVideoAdLoad(RewardVideoAd& ad) = 0;
};

// Play notifications of one show. They may arrive on any thread.
class AdInteractionListener {
  public:
    virtual ~AdInteractionListener() = default;
    virtual void OnAdShow(RewardVideoAd& ad) = 0;
    virtual void OnAdClose(RewardVideoAd& ad) = 0;
    virtual void OnVideoComplete(RewardVideoAd& ad) = 0;
    virtual void OnVideoError(RewardVideoAd& ad) = 0;
    virtual void OnRewardVerify(RewardVideoAd& ad, bool rewardVerify, int rewardAmount, const std::string& rewardName,
                                int code, const std::string& msg) = 0;
    virtual void OnSkippedVideo(RewardVideoAd& ad) = 0;
    virtual void OnAdClick(RewardVideoAd& ad) = 0;
};

struct AdRequest {
    std::int32_t spaceId = 0;
};

// One rewarded video of the advert service. Its listeners can be set from the main thread while the
// service notifies from its own; the service reads them through the accessors.
class RewardVideoAd {
  public:
    virtual ~RewardVideoAd() = default;
    void SetLoadListener(std::shared_ptr<AdLoadListener> listener);
    void SetInteractionListener(std::shared_ptr<AdInteractionListener> listener);
    std::shared_ptr<AdLoadListener> loadListener() const;
    std::shared_ptr<AdInteractionListener> interactionListener() const;

    // Loads in the background and tells the load listener.
    virtual void Load() = 0;
    // Plays and tells the interaction listener.
    virtual void Show() = 0;
    virtual void Dispose() = 0;
    virtual std::string type() const { return "RewardVideo"; }

  private:
    mutable std::mutex m_;
    std::shared_ptr<AdLoadListener> load_;
    std::shared_ptr<AdInteractionListener> interaction_;
};

// The advert service. Called on the main thread; it notifies on the thread it chooses.
class AdvertSdk {
  public:
    virtual ~AdvertSdk() = default;
    // Calls `onInited` once started; from then on IsInited() reads true.
    virtual void Init(const AdvertConfig& config, std::shared_ptr<AdPrivacyController> privacy,
                      std::function<void()> onInited) = 0;
    virtual bool IsInited() const = 0;
    virtual std::shared_ptr<RewardVideoAd> CreateRewardVideoAd(const AdRequest& request) = 0;
};

}  // namespace platform
