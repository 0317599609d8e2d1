#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MyCommon/MonoSingleton.h"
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
    static constexpr const char* contentType = "application/json";
    static constexpr const char* tips_S = "GiftCodeSucceed";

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

    SignIn _signIn = SignIn::NotStarted;
};
