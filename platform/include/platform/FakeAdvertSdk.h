#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/AdvertSdk.h"
#include "platform/FakeDelivery.h"

namespace platform {

// A scripted advert service for tests. Every call is recorded in order; start-up, loads and shows
// answer through `delivery`; the script decides how a show ends and whether loads fail.
class FakeAdvertSdk final : public AdvertSdk {
  public:
    // How a show ends.
    enum class Play {
        Verified,       // shown, watched to the end, reward verified, closed
        NotVerified,    // shown, watched, the reward refused (verified false), closed
        VerifiedTwice,  // as Verified, with the verification sent twice
        Skipped,        // shown, skipped, closed
        VideoError,     // the video failed to play
        Clicked,        // shown, clicked, watched, verified, closed
        Silent,         // the show never answers
    };

    FakeAdvertSdk() = default;
    ~FakeAdvertSdk() override { delivery.JoinWorkers(); }

    FakeDelivery delivery;
    bool startUpAnswers = true;  // false: start-up never completes
    int loadErrorCode = 0;       // not 0: every load fails with this code
    std::string loadErrorMessage = "no fill";
    bool loadErrorWithoutMessage = false;
    Play play = Play::Verified;
    bool singleUse = false;  // an ad answers its first show only; later ones fail with a video error
    int rewardAmount = 1;
    std::string rewardName = "reward";
    int refusalCode = 5004;
    std::string refusalMessage = "reward not verified";

    // Recorded calls, e.g. "Init", "CreateRewardVideoAd 7 ad1", "Load ad1", "Show ad1", "Dispose ad1".
    std::vector<std::string> Calls() const;
    int CountCalls(const std::string& prefix) const;
    AdvertConfig config() const;
    // The privacy answers read at start-up, in the order asked, as text.
    std::vector<std::string> privacyAnswers() const;

    void Init(const AdvertConfig& config, std::shared_ptr<AdPrivacyController> privacy,
              std::function<void()> onInited) override;
    bool IsInited() const override { return inited_; }
    std::shared_ptr<RewardVideoAd> CreateRewardVideoAd(const AdRequest& request) override;

  private:
    class Ad;
    void Record(std::string call);

    mutable std::mutex m_;
    std::vector<std::string> calls_;
    std::vector<std::string> privacy_;
    AdvertConfig config_;
    std::atomic<bool> inited_{false};
    int made_ = 0;
};

}  // namespace platform
