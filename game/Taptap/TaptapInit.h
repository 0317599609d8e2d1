#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MyCommon/MonoSingleton.h"
#include "Taptap/GiftCodeData.h"
#include "Taptap/TaptapAD.h"
#include "engine/Engine.h"
#include "platform/PlatformSdk.h"

// The game platform: starts its SDK and signs the player in at wake-up (without waiting), then starts the
// advert service. Entry point of the platform's services for the rest of the game:
// - TaptapInit::PlayerId: the signed-in player's platform id, empty until a sign-in succeeds;
// - TaptapInit::Instance()->taptapAD->PlayRewardVideoAd(action): a rewarded video (see TaptapAD).
class TaptapInit : public Common::MonoSingleton<TaptapInit> {
    ZORBEL_COMPONENT(TaptapInit)
  public:
    static constexpr std::string_view FullName() { return "TaptapInit"; }

    TaptapInit() = default;
    TaptapInit(const TaptapInit& o) : Common::MonoSingleton<TaptapInit>(o) {}

    // The advert component (made on this object when the scene wires none).
    engine::Ref<TaptapAD> taptapAD;
    // The signed-in player's platform object id; empty until a sign-in of this run succeeds.
    static inline std::string PlayerId;

    // Settings (docs/SETTINGS.md).
    static std::string ClientId();
    static std::string apiUrl();
    static std::string nonceStr();
    static constexpr const char* contentType = "application/json";
    static constexpr const char* tips_S = "GiftCodeSucceed";
    // The largest reply a redemption takes (setting "giftcode.reply_limit_bytes"): its records are few.
    static constexpr std::size_t kReplyLimitBytes = 65536;
    static std::size_t ReplyLimitBytes();

    // The rewards of a redeemed gift code, and the reading of a reply.
    using GiftCodeData = ::GiftCodeData;

    // Redeems `giftCode` for `characterId` (the settings window passes PlayerId and a checked code): one
    // signed request to the configured address (never redirected), ending by the network time-out; a
    // successful reply's rewards are granted and the player is told with a tip, a failed request shows
    // the server's message as a tip. Start it on the caller's own component:
    //     StartCoroutine(TaptapInit::GetGiftCode(TaptapInit::PlayerId, code));
    static engine::Coroutine GetGiftCode(std::string characterId, std::string giftCode);
    // Seconds since 1970 UTC for the request; tests fix it.
    static inline std::function<std::int64_t()> nowSeconds;

    // The wire format, public for tests and tools.
    static std::string GiftCodeBody(const std::string& characterId, const std::string& giftCode,
                                    std::int64_t timestamp);
    static std::string GetSign_GiftCode(std::int64_t timestamp, const std::string& nonceStr, const std::string& clientId);
    // Handles a built-in successful reply (1000 money and 10 chests), for trying the grants by hand.
    static void TestGiftCodeJson();

    void Init() override;

    // Forward to taptapAD.
    void LoadRewardVideoAd();
    void PlayRewardVideoAd(std::function<void()> callback);

    // Where the sign-in is: for tests and tools.
    enum class SignIn { NotStarted, SigningIn, SignedIn, Failed };
    SignIn signInState() const { return _signIn; }

  protected:
    void OnDestroy() override;

  private:
    void InitTaptap();
    void TaptapLogin();
    void OnLogin(const platform::PlatformResult<platform::PlatformUser>& result);
    static void HandleReturnValue(const std::string& json);
    static void ShowFailureMessage(const std::string& reply);

    SignIn _signIn = SignIn::NotStarted;
};
