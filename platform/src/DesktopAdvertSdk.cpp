/*
 * Plays reward videos in the game window and turns the overlay's callbacks into listener calls. A
 * video watched to the end reports show, complete, verify and close; one closed early reports
 * show, skipped and close. Load and Show post their own notifications to the main thread, and the
 * callbacks hold the ad weakly, so an ad its owner has dropped stops reporting.
 */
#include "platform/DesktopAdvertSdk.h"

#include "engine/app/Settings.h"
#include "engine/thread/MainThread.h"
#include "platform/AdvertOverlay.h"

namespace platform {

// Must be owned by a shared_ptr, as CreateRewardVideoAd makes it: otherwise weak_from_this is
// empty and every notification is dropped.
class DesktopAdvertSdk::Ad final : public RewardVideoAd, public std::enable_shared_from_this<Ad> {
  public:
    explicit Ad(std::function<AdvertOverlay::Words()> words) : words_(std::move(words)) {}
    void Load() override {
        std::weak_ptr<Ad> self = weak_from_this();
        engine::MainThread::Post([self] {
            auto ad = self.lock();
            if (!ad || ad->disposed_) return;
            if (auto l = ad->loadListener()) {
                l->OnRewardVideoCached(*ad);
                l->OnRewardVideoAdLoad(*ad);
            }
        });
    }

    void Show() override {
        std::weak_ptr<Ad> self = weak_from_this();
        // A request while the video is on screen is held: the video plays on, and what it earns goes to
        // the listener set last, the newest request's.
        if (overlay_ && !disposed_) return;
        if (disposed_) {
            // A disposed video does not play again.
            engine::MainThread::Post([self] {
                if (auto ad = self.lock())
                    if (auto l = ad->interactionListener()) l->OnVideoError(*ad);
            });
            return;
        }
        const float seconds = static_cast<float>(engine::Settings::GetNumber("local.video_seconds", 5));
        overlay_ = AdvertOverlay::Open(
            seconds,
            [self] {
                auto ad = self.lock();
                if (!ad) return;
                if (auto l = ad->interactionListener()) l->OnVideoComplete(*ad);
                // The listener is fetched again because OnVideoComplete may have replaced or
                // cleared it.
                if (auto l = ad->interactionListener()) l->OnRewardVerify(*ad, true, 1, "video", 0, "");
            },
            [self](bool watched) {
                auto ad = self.lock();
                if (!ad) return;
                // Cleared before the listeners run, so a Show made from OnSkippedVideo or
                // OnAdClose opens a new video instead of being held by the closed one.
                ad->overlay_.reset();
                if (!watched)
                    if (auto l = ad->interactionListener()) l->OnSkippedVideo(*ad);
                if (auto l = ad->interactionListener()) l->OnAdClose(*ad);
            },
            words_ ? words_() : AdvertOverlay::Words{});
        engine::MainThread::Post([self] {
            if (auto ad = self.lock())
                if (auto l = ad->interactionListener()) l->OnAdShow(*ad);
        });
    }

    void Dispose() override {
        // Never unset: from here on Load goes unanswered and Show answers with a video error.
        disposed_ = true;
        // A video disposed of while on screen goes with its overlay, unwatched and unreported.
        if (AdvertOverlay* o = overlay_.get()) engine::Destroy(o->gameObject());
        overlay_.reset();
    }

  private:
    std::function<AdvertOverlay::Words()> words_;
    engine::Ref<AdvertOverlay> overlay_;
    bool disposed_ = false;
};

void DesktopAdvertSdk::Init(const AdvertConfig&, std::shared_ptr<AdPrivacyController>, std::function<void()> onInited) {
    std::weak_ptr<int> alive = alive_;
    engine::MainThread::Post([this, alive, onInited = std::move(onInited)] {
        // The task captures `this`, so it may touch members only while alive_ still exists.
        if (alive.expired()) return;
        // Set first, so that IsInited is already true inside the callback.
        inited_ = true;
        if (onInited) onInited();
    });
}

std::shared_ptr<RewardVideoAd> DesktopAdvertSdk::CreateRewardVideoAd(const AdRequest&) { return std::make_shared<Ad>(words_); }

}  // namespace platform
