#include "Taptap/TaptapInit.h"

#include "engine/app/Settings.h"
#include "engine/thread/MainThread.h"
#include "platform/PlatformServices.h"

using engine::Debug;

std::string TaptapInit::ClientId() { return engine::Settings::GetString("platform.client_id", "zorbeldevclient01"); }

void TaptapInit::Init() {
    Common::MonoSingleton<TaptapInit>::Init();
    // A new run signs in afresh; nothing of an earlier sign-in is kept.
    PlayerId.clear();
    if (!taptapAD) {
        taptapAD = gameObject()->GetComponent<TaptapAD>();
        if (!taptapAD) taptapAD = gameObject()->AddComponent<TaptapAD>();
    }
    InitTaptap();
    TaptapLogin();
}

void TaptapInit::OnDestroy() {
    // Only the instance that set up (a duplicate never does) speaks for the sign-in.
    if (_signIn != SignIn::NotStarted) PlayerId.clear();
}

void TaptapInit::InitTaptap() {
    platform::PlatformSdk* sdk = platform::PlatformServices::platform.get();
    if (!sdk) return;
    platform::PlatformConfig config;
    config.clientId = ClientId();
    config.clientToken = engine::Settings::GetString("platform.client_token", "ZbDevClientToken000000000000000000000000");
    config.serverUrl = engine::Settings::GetString("platform.server_url", "https://zorbel-dev.cloud.invalid");
    config.region = engine::Settings::GetString("platform.region", "cn");
    sdk->Init(config);
}

void TaptapInit::TaptapLogin() {
    auto sdk = platform::PlatformServices::platform;
    if (!sdk) {
        Debug::Log("TaptapInit: no platform service on this build; playing signed out");
        return;
    }
    _signIn = SignIn::SigningIn;
    engine::Ref<TaptapInit> self(this);
    sdk->Login([self](const platform::PlatformResult<platform::PlatformUser>& result) {
        // The rest of the sign-in touches the game: on the main thread.
        auto resume = [self, result] {
            if (TaptapInit* me = self.get()) me->OnLogin(result);
        };
        if (engine::MainThread::IsMainThread()) resume();
        else engine::MainThread::Post(resume);
    });
}

void TaptapInit::OnLogin(const platform::PlatformResult<platform::PlatformUser>& result) {
    if (!result.ok()) {
        _signIn = SignIn::Failed;
        Debug::Log("encounter exception:" + std::to_string(result.error.code) + " message:" + result.error.message);
        if (result.error.code == platform::PlatformError::kLoginCancelled) Debug::Log("登录取消");
        return;
    }
    const platform::PlatformUser& u = *result.value;
    const std::string nickname = u.Get("nickname");
    // The id and the nickname only: the user object carries more than a log should.
    Debug::Log("login success:" + u.objectId + " " + nickname);
    Debug::Log("当前登录成功用户是：" + nickname);
    PlayerId = u.objectId;
    _signIn = SignIn::SignedIn;
    if (TaptapAD* ad = taptapAD.get()) ad->InitTaptapAD();
}

void TaptapInit::LoadRewardVideoAd() {
    if (TaptapAD* ad = taptapAD.get()) ad->LoadRewardVideoAd();
}

void TaptapInit::PlayRewardVideoAd(std::function<void()> callback) {
    if (TaptapAD* ad = taptapAD.get()) ad->PlayRewardVideoAd(std::move(callback));
}
