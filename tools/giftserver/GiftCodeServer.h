#pragma once
#include <httplib.h>

#include <cstdint>
#include <functional>
#include <string>

#include "GiftCodeStore.h"
#include "GuardedServer.h"

// The local gift-code redemption service: checks each signed request as the game sends it, redeems the
// code once per player from the store and answers as the platform's service does. Slow, huge and
// malformed requests are refused (GuardedServer) while others are served.
class GiftCodeServer {
  public:
    static constexpr const char* kPath = "/api/v1.0/cdk/game/submit-simple";
    // No text member of a request may be longer (a code is 13, a signature 40).
    static constexpr std::size_t kMaxMemberBytes = 256;

    struct Config {
        std::string clientId;
        std::string nonce;
        std::int64_t windowSeconds = 300;      // how far a request's timestamp may be from the server's clock
        std::function<std::int64_t()> now;     // seconds since 1970 UTC; the system clock when unset
        GuardedServer::Limits limits{};
    };
    struct Answer {
        int status = 200;
        std::string body;  // a JSON object
    };

    GiftCodeServer(GiftCodeStore& store, Config config);

    // One request's answer, from its content type and body.
    Answer Handle(const std::string& contentType, const std::string& body);

    // Binds `host` at `port` (0: any free port); answers the port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop().
    void Serve();
    void Stop();
    bool running() { return server_.is_running(); }

  private:
    std::int64_t Now() const;
    GiftCodeStore& store_;
    Config config_;
    GuardedServer server_;
};
