/*
 * Sends JSON posts and plain gets, either blocking the caller until the reply is there or handing
 * the request to the running engine's client and answering through a callback. Both styles share
 * the same request preparation, time-out and test of what counts as a reply; they differ in how
 * failure arrives, as an empty optional or as false with the error text. Image loading runs as a
 * coroutine on the same client and puts the decoded picture on its target if that still exists
 * after the download.
 */
#include "MyCommon/NetWork/NetworkUtils.h"

#include "MyCommon/Logger/CLogger.h"
#include "engine/app/Runtime.h"
#include "engine/app/Settings.h"
#include "engine/log/Debug.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace Common {
namespace {

// A protocol error still counts as a reply, so callers get its body as a normal result; a returned
// value or a true in the callback does not prove that the server accepted the request.
bool Replied(const engine::HttpResponse& r) {
    return r.result == engine::HttpResult::Success || r.result == engine::HttpResult::ProtocolError;
}

engine::HttpRequest Prepare(engine::HttpRequest request) {
    request.timeoutSeconds = NetworkUtils::TimeoutSeconds();
    return request;
}

engine::HttpRequest JsonPost(const std::string& url, std::string body) {
    return Prepare(engine::HttpRequest::Post(url, std::move(body), "application/json"));
}

void ReportFailure(const engine::HttpRequest& request, const engine::HttpResponse& reply) {
    CLogger::LogError("NetworkUtils: " + request.method + " " + request.url + " failed: " + reply.error);
}

// An empty optional means no reply came; a reply without content is an optional holding an empty
// string.
std::optional<std::string> Blocking(const engine::HttpRequest& request) {
    engine::HttpResponse reply = engine::HttpClient::SendBlocking(request);
    if (!Replied(reply)) {
        ReportFailure(request, reply);
        return std::nullopt;
    }
    engine::Debug::Log("result= " + engine::TextForLog(reply.body));
    return std::move(reply.body);
}

// Without a runtime the callback runs before this returns; otherwise it is left to the client, so
// callers should not rely on either order.
void Later(engine::HttpRequest request, NetworkUtils::Callback callback, bool isGet) {
    if (!engine::Runtime::HasCurrent()) {
        engine::HttpResponse none;
        none.error = "no runtime is running to carry the request";
        ReportFailure(request, none);
        if (callback) callback(false, none.error);
        return;
    }
    // Both copies are taken before the request is moved into Send, because the handler needs the
    // address and the failure report needs the method after the original is gone.
    std::string url = request.url;
    engine::HttpRequest copy = request;
    engine::Runtime::Current().Get<engine::HttpClient>().Send(
        std::move(request), [copy, url, isGet, callback](const engine::HttpResponse& reply) {
            if (!Replied(reply)) {
                ReportFailure(copy, reply);
                if (callback) callback(false, reply.error);
                return;
            }
            const std::string text = engine::TextForLog(reply.body);
            engine::Debug::Log(isGet ? "result for " + url + " is " + text : "result= " + text);
            // The callback gets the body as received; the text prepared for the log is used only
            // there.
            if (callback) callback(true, reply.body);
        });
}

}  // namespace

double NetworkUtils::TimeoutSeconds() {
    const double seconds = engine::Settings::GetNumber("net.timeout_seconds", kTimeoutSeconds);
    // Zero, negative and too large values fall through to the warning and the default, and so does
    // NaN, since every comparison with it is false.
    if (seconds > 0 && seconds <= kMostTimeoutSeconds) return seconds;
    engine::Debug::LogWarning("NetworkUtils: net.timeout_seconds must be more than 0 and at most " +
                              std::to_string(static_cast<int>(kMostTimeoutSeconds)) + "; using " +
                              std::to_string(static_cast<int>(kTimeoutSeconds)));
    return kTimeoutSeconds;
}

std::optional<std::string> NetworkUtils::Post(const std::string& url, const nlohmann::json& data) {
    // The blocking form sends indented JSON and the callback form compact JSON: the same data, but
    // different bytes. In both, dump throws on strings that are not valid UTF-8, before anything
    // is sent.
    return Blocking(JsonPost(url, data.dump(2)));
}
std::optional<std::string> NetworkUtils::Post(const std::string& url, const std::string& data) {
    return Blocking(JsonPost(url, data));
}
std::optional<std::string> NetworkUtils::Post(const std::string& url, const char* data) {
    // Null becomes an empty body. The explicit std::string selects the overload that sends the
    // text unchanged; as a JSON value it would be sent in quotes.
    return Post(url, std::string(data ? data : ""));
}
void NetworkUtils::Post(const std::string& url, const nlohmann::json& data, Callback callback) {
    Later(JsonPost(url, data.dump()), std::move(callback), false);
}
void NetworkUtils::Post(const std::string& url, const std::string& data, Callback callback) {
    Later(JsonPost(url, data), std::move(callback), false);
}
void NetworkUtils::Post(const std::string& url, const char* data, Callback callback) {
    Post(url, std::string(data ? data : ""), std::move(callback));
}
std::optional<std::string> NetworkUtils::Get(const std::string& url) {
    return Blocking(Prepare(engine::HttpRequest::Get(url)));
}
void NetworkUtils::Get(const std::string& url, Callback callback) {
    Later(Prepare(engine::HttpRequest::Get(url)), std::move(callback), true);
}

// The arguments are taken by value because the routine outlives the call that started it. The
// image is held as a Ref, since it may be destroyed during the wait, and is looked up again before
// use.
engine::Coroutine NetworkUtils::BindImage(std::string mediaUrl, engine::Ref<engine::Image> rawImage) {
    if (!rawImage) {
        engine::Debug::Log("BindImage rawImage is null");
        co_return;
    }
    // An address made only of white space counts as empty, and no request is made.
    if (mediaUrl.find_first_not_of(" \t\r\n\v\f") == std::string::npos) {
        engine::Debug::Log("mediaUrl is empty");
        co_return;
    }
    auto op = engine::Runtime::Current().Get<engine::HttpClient>().Send(Prepare(engine::HttpRequest::Get(mediaUrl)));
    // A routine stopped while it waits takes its download down with it.
    struct AbortUnlessDone {
        std::shared_ptr<engine::HttpOperation> op;
        // Destroying a suspended coroutine destroys its locals, which is what brings control here
        // early. After a finished download isDone is true and nothing is aborted.
        ~AbortUnlessDone() {
            if (op && !op->isDone()) op->Abort();
        }
    } guard{op};
    co_await engine::WaitForAsync(op);
    const engine::HttpResponse& reply = op->response();
    std::optional<engine::Texture> picture;
    // Only status 200 is decoded. Any other status leaves the picture empty, just as a failed
    // decode does, and both end in the same log line with the image untouched.
    if (reply.statusCode == 200) picture = engine::Texture::DecodeImage(reply.body);
    if (!picture) {
        engine::Debug::Log("Load image failed");
    } else if (engine::Image* image = rawImage.get()) {
        auto sprite = engine::Sprite::Create(std::make_shared<engine::Texture>(std::move(*picture)), mediaUrl);
        image->sprite = sprite;
        // A sprite renderer on the same object, if there is one, shares the new sprite, so the two
        // show the same picture.
        if (auto* r = image->GetComponent<engine::SpriteRenderer>()) r->sprite = sprite;
    }
    // Success and failed loads both end one frame later; the early exits above finish without this
    // wait.
    co_await engine::WaitForNextFrame{};
}

}  // namespace Common
