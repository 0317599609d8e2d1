/*
 * Runs each request as a coroutine that polls the operation once per frame until it is done or the
 * time-out passes, then hands the outcome to the callback. A guard object ties the operation's
 * life to the coroutine's.
 */
#include "MyCommon/NetWork/Http/HttpConnection.h"

#include "engine/net/HttpClient.h"

namespace Common {

void HttpConnection::RequestWithForm(std::string url, std::optional<engine::HttpForm> form,
                                     HttpConnCallback callback, float timeout) {
    StartCoroutine(AysnRequest(std::move(url), std::move(form), std::move(callback), timeout));
}

// Parameters are taken by value so that the coroutine keeps its own copies across frames.
engine::Coroutine HttpConnection::AysnRequest(std::string url, std::optional<engine::HttpForm> form,
                                              HttpConnCallback callback, float timeout) {
    if (!engine::Runtime::HasCurrent()) {
        if (callback) callback(false, "no runtime is running to carry the request");
        co_return;
    }
    engine::HttpRequest request =
        form ? engine::HttpRequest::PostForm(url, *form) : engine::HttpRequest::Get(url);
    std::shared_ptr<engine::HttpOperation> op =
        engine::Runtime::Current().Get<engine::HttpClient>().Send(std::move(request));
    // However the routine ends (time-out, its manager destroyed), the exchange goes with it.
    struct AbortOnExit {
        std::shared_ptr<engine::HttpOperation> op;
        ~AbortOnExit() { op->Abort(); }
    } guard{op};

    std::string failure;
    float elapsed = 0;
    while (!op->isDone()) {
        // The test is strict: with frames of 0.5 and a timeout of 10, the wait stops once elapsed
        // reaches 10.5.
        if (elapsed > timeout) {
            failure = "timeout";
            break;
        }
        elapsed += engine::Time::deltaTime();
        co_await engine::WaitForNextFrame{};
    }
    bool isSuccess = false;
    std::string msg = failure;
    // After a time-out the operation is not done, so msg keeps "timeout".
    if (op->isDone()) {
        const engine::HttpResponse& reply = op->response();
        isSuccess = reply.error.empty();
        msg = isSuccess ? reply.body : reply.error;
    }
    if (callback) callback(isSuccess, msg);
}

}  // namespace Common
