#pragma once
#include <functional>
#include <memory>

#include "platform/AdvertOverlay.h"
#include "platform/AdvertSdk.h"

namespace platform {

// The desktop's advert service: videos play as an overlay in the game window (AdvertOverlay) that counts
// down "local.video_seconds" (5 by default) of real time; the reward is verified only for a video watched
// to the end. A show while the video is on screen is held by that video: it reports to the newest
// listener. Every notification comes on the main thread, never inside the call that caused it.
class DesktopAdvertSdk final : public AdvertSdk {
  public:
    // `words` gives the overlay's texts each time a video opens (the player may have changed the
    // language since); without it the overlay speaks English.
    explicit DesktopAdvertSdk(std::function<AdvertOverlay::Words()> words = {}) : words_(std::move(words)) {}
    void Init(const AdvertConfig& config, std::shared_ptr<AdPrivacyController> privacy,
              std::function<void()> onInited) override;
    bool IsInited() const override { return inited_; }
    std::shared_ptr<RewardVideoAd> CreateRewardVideoAd(const AdRequest& request) override;

  private:
    class Ad;
    std::function<AdvertOverlay::Words()> words_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool inited_ = false;
};

}  // namespace platform
