#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/net/Http.h"
#include "engine/routine/Coroutine.h"

namespace engine {

class HttpClient;
namespace detail {
// What an operation knows of the client that carries it: cleared when the client goes, so whatever the
// client posted or an operation still holds reaches nothing. Read and cleared on the main thread only.
struct HttpClientLink {
    HttpClient* client = nullptr;
};
}  // namespace detail

// One request in flight. Done once its response is final; routines can wait for it with WaitForAsync.
// The operation may outlive its client: once the client is gone it never completes.
class HttpOperation : public AsyncOperation {
  public:
    const HttpResponse& response() const { return response_; }
    // Stops the exchange; its callback never runs and the operation never completes. From any thread:
    // from another one the exchange is taken down on the main thread at the start of the next frame (a
    // completion already under way there still ends).
    void Abort();
    bool aborted() const { return aborted_; }

  private:
    friend class HttpClient;
    HttpResponse response_;
    std::shared_ptr<detail::HttpClientLink> link_;
    std::uint64_t id_ = 0;
    std::atomic<bool> aborted_{false};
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

    // From the main thread; from another thread the start is handed to the main thread (and comes to
    // nothing if the client is gone by then).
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
    void Abort(std::uint64_t id);
    void Finish(std::vector<std::unique_ptr<Transfer>>& done);

    std::shared_ptr<detail::HttpClientLink> link_;
    std::atomic<std::uint64_t> nextId_{0};
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::unique_ptr<Transfer>> failedToStart_;  // completed with an error next frame
};

}  // namespace engine
