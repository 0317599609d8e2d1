#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/net/Http.h"
#include "engine/routine/Coroutine.h"

namespace engine {

class HttpClient;

// One request in flight. Done once its response is final; routines can wait for it with WaitForAsync.
class HttpOperation : public AsyncOperation {
  public:
    const HttpResponse& response() const { return response_; }
    // Stops the exchange; its callback never runs and the operation never completes.
    void Abort();
    bool aborted() const { return aborted_; }

  private:
    friend class HttpClient;
    HttpResponse response_;
    HttpClient* client_ = nullptr;
    bool aborted_ = false;
};

// The engine's HTTP client over libcurl. Requests run while the frames run: the client advances every
// transfer once per frame, at the start of the frame, and completes finished ones there, on the main
// thread, behind the exception barrier; a callback never runs inside Send. TLS peers are always
// verified. Reach it as Runtime::Current().Get<HttpClient>().
class HttpClient final : public System {
  public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // From the main thread; from another thread the start is handed to the main thread.
    std::shared_ptr<HttpOperation> Send(HttpRequest request, Callback onDone = {});
    int activeCount() const { return static_cast<int>(transfers_.size()); }

    // Blocks the calling thread (any thread) until the exchange ends or its time-out passes.
    static HttpResponse SendBlocking(const HttpRequest& request);

    void BeginFrame() override;
    int order() const override { return -100; }

  private:
    struct Transfer;
    friend class HttpOperation;
    void Start(const std::shared_ptr<HttpOperation>& op, HttpRequest request, Callback onDone);
    void Abort(HttpOperation* op);
    void Finish(std::vector<std::unique_ptr<Transfer>>& done);

    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::unique_ptr<Transfer>> failedToStart_;  // completed with an error next frame
};

}  // namespace engine
