/*
 * Signs the player in through the platform SDK and redeems gift codes over HTTP. Init makes sure
 * there is an advert component, configures the SDK and then asks for the login; the answer is
 * brought to the main thread, where OnLogin publishes PlayerId before it starts the adverts.
 * Redemption is static and needs no instance: GetGiftCode sends a signed body, waits, and passes
 * the reply to HandleReturnValue or ShowFailureMessage. Both halves take the client id from the
 * same setting.
 */
#include "Taptap/TaptapInit.h"

#include <chrono>
#include <nlohmann/json.hpp>

#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/NetWork/NetworkUtils.h"
#include "RewardManager.h"
#include "TipsManager.h"
#include "engine/app/Settings.h"
#include "engine/net/HttpClient.h"
#include "engine/thread/MainThread.h"
#include "platform/GiftCodeSign.h"
#include "platform/PlatformServices.h"

using engine::Debug;

std::string TaptapInit::ClientId() { return engine::Settings::GetString("platform.client_id", "zorbeldevclient01"); }

void TaptapInit::Init() {
    Common::MonoSingleton<TaptapInit>::Init();
    // A new run signs in afresh; nothing of an earlier sign-in is kept.
    PlayerId.clear();
    // A component wired in the scene is kept. Otherwise one already on this object is reused
    // before a new one is added, so the object does not end up with two.
    if (!taptapAD) {
        taptapAD = gameObject()->GetComponent<TaptapAD>();
        if (!taptapAD) taptapAD = gameObject()->AddComponent<TaptapAD>();
    }
    // Configuration comes first, because the login runs on the SDK that InitTaptap sets up.
    InitTaptap();
    TaptapLogin();
}

// PlayerId is static and outlives this object, so it has to be emptied here or the id would stay
// readable after the instance is gone.
void TaptapInit::OnDestroy() {
    // Only the instance that set up (a duplicate never does) speaks for the sign-in.
    if (_signIn != SignIn::NotStarted) PlayerId.clear();
}

// Returns silently without a platform service; TaptapLogin makes the same check and logs it.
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
    // Set before Login is called: an answer that arrives inside the call on the main thread runs
    // OnLogin at once, and setting this afterwards would overwrite SignedIn or Failed.
    _signIn = SignIn::SigningIn;
    engine::Ref<TaptapInit> self(this);
    // The callback holds a reference instead of the bare pointer, as the answer may come after
    // this object is destroyed. It copies the result into the resumed step, since a posted step
    // runs after the callback has returned.
    sdk->Login([self](const platform::PlatformResult<platform::PlatformUser>& result) {
        // The rest of the sign-in touches the game: on the main thread.
        auto resume = [self, result] {
            // Resolved on the main thread just before use; with the object gone, the answer is
            // dropped.
            if (TaptapInit* me = self.get()) me->OnLogin(result);
        };
        if (engine::MainThread::IsMainThread()) resume();
        else engine::MainThread::Post(resume);
    });
}

// A failure leaves PlayerId empty, as Init left it, and starts no adverts. A cancelled login takes
// the same path with one more log line.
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
    // The id and the state are in place before the adverts start, so code reached from there
    // already sees a signed-in player.
    PlayerId = u.objectId;
    _signIn = SignIn::SignedIn;
    if (TaptapAD* ad = taptapAD.get()) ad->InitTaptapAD();
}

void TaptapInit::LoadRewardVideoAd() {
    if (TaptapAD* ad = taptapAD.get()) ad->LoadRewardVideoAd();
}

// Without an advert component the request is dropped and the action never runs.
void TaptapInit::PlayRewardVideoAd(std::function<void()> callback) {
    if (TaptapAD* ad = taptapAD.get()) ad->PlayRewardVideoAd(std::move(callback));
}

// Gift codes.

std::string TaptapInit::apiUrl() {
    return engine::Settings::GetString("giftcode.url", "http://127.0.0.1:8787/api/v1.0/cdk/game/submit-simple");
}

// GiftCodeBody calls this twice, for the field and for the signature, so both calls must return
// the same text.
std::string TaptapInit::nonceStr() { return engine::Settings::GetString("giftcode.nonce", "Zb7q2"); }

std::string TaptapInit::GetSign_GiftCode(std::int64_t timestamp, const std::string& nonce, const std::string& clientId) {
    return platform::GiftCodeSign(timestamp, nonce, clientId);
}

std::string TaptapInit::GiftCodeBody(const std::string& characterId, const std::string& giftCode,
                                     std::int64_t timestamp) {
    // The ordered type writes the fields in the order they are added here; the plain json type
    // would sort them by name.
    nlohmann::ordered_json body;
    body["client_id"] = ClientId();
    body["gift_code"] = giftCode;
    body["character_id"] = characterId;
    body["nonce_str"] = nonceStr();
    body["timestamp"] = timestamp;
    body["sign"] = GetSign_GiftCode(timestamp, nonceStr(), ClientId());
    // Text that is not UTF-8 is sent with replacement characters rather than stopping the request.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// Without a tips manager the text goes to the error log instead of being lost.
void Tip(const std::string& text) {
    if (TipsManager* tips = TipsManager::Instance.get()) tips->ShowTip(text);
    else Debug::LogError("GiftCode: no tip service for \"" + text + "\"");
}

}  // namespace

// A request that succeeded can still carry a reply that grants nothing, so the body decides. Only
// the Rewards outcome gets past the switch.
void TaptapInit::HandleReturnValue(const std::string& json) {
    GiftCodeData data;
    std::string error;
    switch (GiftCodeData::Read(json, data, error)) {
        case GiftCodeData::Reply::Refused:
            Debug::LogError("GiftCode: refused the reply, nothing granted: " + error);
            return;
        case GiftCodeData::Reply::NotSuccess:
            return;
        case GiftCodeData::Reply::Rewards:
            break;
    }
    // The record is logged before the first grant, so the log names what was due even if a grant
    // goes wrong. The built-in test reply gives
    // {"RewardDatas":[{"name":"Money","number":1000},{"name":"RuneChest","number":10}]}.
    nlohmann::ordered_json records = nlohmann::ordered_json::array();
    for (const auto& r : data.RewardDatas) records.push_back({{"name", r.name}, {"number", r.number}});
    Debug::Log(nlohmann::ordered_json{{"RewardDatas", records}}.dump(-1, ' ', false,
                                                                       nlohmann::json::error_handler_t::replace));
    for (const auto& record : data.RewardDatas) RewardManager::ClaimReward(record);
    Tip(Common::LanguageManager::GetStringByKey(tips_S));
}

void TaptapInit::ShowFailureMessage(const std::string& reply) {
    // The last argument turns off exceptions: malformed text, an empty body included, gives a
    // discarded value that the next check catches.
    const nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        Debug::LogError("GiftCode: the failure reply is not a JSON object");
        return;
    }
    auto message = parsed.find("message");
    if (message == parsed.end() || !message->is_string()) {
        Debug::LogError("GiftCode: the failure reply has no text \"message\"");
        return;
    }
    // The server's own words, shown as plain text (tips never read markup).
    Tip(message->get<std::string>());
}

std::size_t TaptapInit::ReplyLimitBytes() {
    const double limit = engine::Settings::GetNumber("giftcode.reply_limit_bytes", kReplyLimitBytes);
    // The range is checked before the cast, since converting an out-of-range double is undefined.
    // A fraction is cut off (4096.9 gives 4096), while 0, negatives and NaN fail the test and fall
    // through to the default.
    if (limit >= 1 && limit <= static_cast<double>(engine::HttpRequest::kDefaultReplyLimit))
        return static_cast<std::size_t>(limit);
    Debug::LogWarning("GiftCode: giftcode.reply_limit_bytes must be a number of bytes from 1 to " +
                      std::to_string(engine::HttpRequest::kDefaultReplyLimit) + "; using " +
                      std::to_string(kReplyLimitBytes));
    return kReplyLimitBytes;
}

// The strings are taken by value so that the coroutine owns them; references could dangle once it
// is suspended or started late.
engine::Coroutine TaptapInit::GetGiftCode(std::string characterId, std::string giftCode) {
    // Read once, so the timestamp field and the signature agree. An empty nowSeconds selects the
    // system clock, cut to whole seconds.
    const std::int64_t timestamp =
        nowSeconds ? nowSeconds()
                   : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                         .count();
    engine::HttpRequest request =
        engine::HttpRequest::Post(apiUrl(), GiftCodeBody(characterId, giftCode, timestamp), contentType);
    // The code goes to the configured service only, and its reply is small: a redirect or a flood is
    // refused, and a server that never finishes answering ends the request at its time-out.
    request.followRedirects = false;
    request.maxReplyBytes = ReplyLimitBytes();
    request.timeoutSeconds = Common::NetworkUtils::TimeoutSeconds();
    // The shared pointer keeps the operation alive across the wait, and the response reference
    // below stays valid because of it.
    std::shared_ptr<engine::HttpOperation> op = engine::Runtime::Current().Get<engine::HttpClient>().Send(request);
    co_await engine::WaitForAsync(op);
    const engine::HttpResponse& reply = op->response();
    if (reply.ok()) {
        Debug::Log("API request succeeded");
        Debug::Log(engine::TextForLog(reply.body));
        HandleReturnValue(reply.body);
    } else {
        Debug::Log("API request failed: " + reply.error);
        Debug::Log(engine::TextForLog(reply.body));
        ShowFailureMessage(reply.body);
    }
}

// Sends no request, but the reply takes the same path as a live one, so the grants are real.
void TaptapInit::TestGiftCodeJson() {
    HandleReturnValue(
        R"({"success":true,"content_obj":[{"name":"Money","number":1000},{"name":"RuneChest","number":10}]})");
}
