#pragma once
#include <httplib.h>

#include <chrono>
#include <cstddef>

// An HTTP server that a slow or greedy client cannot hold up: each request must arrive whole within a
// deadline (a client sending a byte now and then is cut off with 408), its body must announce a length
// within the limit (413 before any of it is read; 411 without a length), a connection carries a bounded
// number of requests and may idle only briefly between them, and enough threads serve that a crowd of
// slow clients leaves room for the others. Refusals are JSON objects {"success": false, "message": ...},
// as the redemption service answers.
class GuardedServer : public httplib::Server {
  public:
    struct Limits {
        std::chrono::milliseconds requestDeadline{5000};  // from the first byte asked for to the last
        std::chrono::milliseconds keepAliveIdle{5000};    // waiting for a connection's next request
        std::size_t keepAliveRequests = 8;
        std::size_t headerBytes = 16384;  // the request line and headers
        std::size_t bodyBytes = 4096;
        std::size_t threads = 96;
    };

    explicit GuardedServer(Limits limits);

    // The refusal every guard and the service itself answer with.
    static std::string RefusalBody(const std::string& message);

  private:
    bool process_and_close_socket(socket_t sock) override;
    bool stopping() const { return svr_sock_ == INVALID_SOCKET; }

    Limits limits_;
};
