/*
 * A scripted advert SDK for tests: public settings choose how loading, playing and start-up turn
 * out, and the calls made are logged for later checks. Each video copies the settings it needs
 * when Load or Show is called, then hands its notices to `delivery`, which decides when and on
 * which thread they run. The lock covers the log, the stored configuration, the privacy answers
 * and the video counter, but not the settings.
 */
#include "platform/FakeAdvertSdk.h"

namespace platform {

class FakeAdvertSdk::Ad final : public RewardVideoAd, public std::enable_shared_from_this<Ad> {
  public:
    Ad(FakeAdvertSdk& sdk, std::string name) : sdk_(sdk), name_(std::move(name)) {}

    void Load() override {
        sdk_.Record("Load " + name_);
        const int code = sdk_.loadErrorCode;
        // Takes effect at once, before the error notice is delivered, and is not cleared by a
        // later successful load.
        if (code != 0) loadFailed_ = true;
        // An absent message is kept apart from an empty one, so both cases can be tested.
        std::optional<std::string> message;
        if (!sdk_.loadErrorWithoutMessage) message = sdk_.loadErrorMessage;
        std::weak_ptr<Ad> self = weak_from_this();
        sdk_.delivery.Send([self, code, message] {
            auto ad = self.lock();
            if (!ad) return;
            auto listener = ad->loadListener();
            if (!listener) return;
            if (code != 0) {
                listener->OnError(code, message);
                return;
            }
            listener->OnRewardVideoCached(*ad);
            listener->OnRewardVideoAdLoad(*ad);
        });
    }

    void Show() override {
        sdk_.Record("Show " + name_);
        Play play = sdk_.play;
        // These conditions override the configured play, even Silent: a disposed video, a failed
        // load, or a second show under `singleUse` ends in a video error.
        if (disposed_ || loadFailed_ || (sdk_.singleUse && shows_ > 0)) play = Play::VideoError;
        // Counted after the test above, so the first show sees 0; shows that fail count too.
        ++shows_;
        // Copied now, because delivery may happen later or on another thread, after the test has
        // changed the settings.
        struct Reward {
            int amount, code;
            std::string name, message;
        } reward{sdk_.rewardAmount, sdk_.refusalCode, sdk_.rewardName, sdk_.refusalMessage};
        std::weak_ptr<Ad> self = weak_from_this();
        if (play == Play::Silent) return;
        sdk_.delivery.Send([self, play, reward] {
            auto ad = self.lock();
            if (!ad) return;
            // The listener is read as each notice goes out: a later play request replaces it.
            auto to = [&] { return ad->interactionListener(); };
            // A refusal carries amount 0 with the refusal code and message; a success carries the
            // amount, code 0 and an empty message. The reward name is sent in both cases.
            auto verify = [&](bool ok) {
                if (auto l = to())
                    l->OnRewardVerify(*ad, ok, ok ? reward.amount : 0, reward.name, ok ? 0 : reward.code,
                                      ok ? "" : reward.message);
            };
            // A video error is the only notice of its show: neither OnAdShow nor OnAdClose goes
            // with it.
            if (play == Play::VideoError) {
                if (auto l = to()) l->OnVideoError(*ad);
                return;
            }
            if (auto l = to()) l->OnAdShow(*ad);
            if (play == Play::Skipped) {
                if (auto l = to()) l->OnSkippedVideo(*ad);
            } else {
                if (play == Play::Clicked)
                    if (auto l = to()) l->OnAdClick(*ad);
                if (auto l = to()) l->OnVideoComplete(*ad);
                verify(play != Play::NotVerified);
                // Sends a second successful verification before the close, to catch a listener
                // that would grant the reward twice.
                if (play == Play::VerifiedTwice) verify(true);
            }
            if (auto l = to()) l->OnAdClose(*ad);
        });
    }

    void Dispose() override {
        sdk_.Record("Dispose " + name_);
        disposed_ = true;
    }

  private:
    // A plain reference: the SDK object must outlive the videos it made, since their calls write
    // to its log.
    FakeAdvertSdk& sdk_;
    std::string name_;
    bool disposed_ = false;
    bool loadFailed_ = false;
    int shows_ = 0;
};

void FakeAdvertSdk::Record(std::string call) {
    std::lock_guard lock(m_);
    calls_.push_back(std::move(call));
}

std::vector<std::string> FakeAdvertSdk::Calls() const {
    std::lock_guard lock(m_);
    return calls_;
}

int FakeAdvertSdk::CountCalls(const std::string& prefix) const {
    std::lock_guard lock(m_);
    int n = 0;
    // Searching back from position 0 can match only at the start, so "Load" counts "Load ad1" but
    // not "CreateRewardVideoAd 7 ad1".
    for (const auto& c : calls_)
        if (c.rfind(prefix, 0) == 0) ++n;
    return n;
}

AdvertConfig FakeAdvertSdk::config() const {
    std::lock_guard lock(m_);
    return config_;
}

std::vector<std::string> FakeAdvertSdk::privacyAnswers() const {
    std::lock_guard lock(m_);
    return privacy_;
}

void FakeAdvertSdk::Init(const AdvertConfig& config, std::shared_ptr<AdPrivacyController> privacy,
                         std::function<void()> onInited) {
    // The controller is asked before the lock is taken, so its code never runs under it. A null
    // controller leaves the list empty.
    std::vector<std::string> answers;
    if (privacy) {
        auto yes = [](bool b) { return std::string(b ? "yes" : "no"); };
        // The quotes tell a text that reads none from an absent one, and make an empty text
        // visible.
        auto text = [](const std::optional<std::string>& s) { return s ? "\"" + *s + "\"" : std::string("none"); };
        answers.push_back(yes(privacy->CanUseLocation()));
        answers.push_back(privacy->Location() ? "location" : "none");
        answers.push_back(yes(privacy->CanUsePhoneState()));
        answers.push_back(text(privacy->DeviceImei()));
        answers.push_back(yes(privacy->CanUseWifiState()));
        answers.push_back(yes(privacy->CanWriteExternalStorage()));
        answers.push_back(text(privacy->DeviceOaid()));
        answers.push_back(yes(privacy->CanReadInstalledApps()));
        answers.push_back(yes(privacy->CanUseAndroidId()));
        answers.push_back(text(privacy->CustomUserInfo()));
    }
    {
        std::lock_guard lock(m_);
        config_ = config;
        privacy_ = answers;
        calls_.push_back("Init");
    }
    // With start-up answers off, the call is still logged, but `onInited` is never run.
    if (!startUpAnswers) return;
    delivery.Send([this, onInited = std::move(onInited)] {
        inited_ = true;
        if (onInited) onInited();
    });
}

std::shared_ptr<RewardVideoAd> FakeAdvertSdk::CreateRewardVideoAd(const AdRequest& request) {
    std::string name;
    {
        std::lock_guard lock(m_);
        // Numbered from 1 in creation order; the name ties later log entries to their video.
        name = "ad" + std::to_string(++made_);
        calls_.push_back("CreateRewardVideoAd " + std::to_string(request.spaceId) + " " + name);
    }
    return std::make_shared<Ad>(*this, name);
}

}  // namespace platform
