#pragma once
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "support/PumpUntil.h"

namespace test {

// A real HTTP server on 127.0.0.1 at a port the system picks. Add routes through server(), then Start().
class TestHttpServer {
  public:
    TestHttpServer() = default;
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    httplib::Server& server() { return server_; }
    void Start();
    int port() const { return port_; }
    std::string Url(std::string_view path) const;

    // A handler that calls Hold() does not answer until Release() (or the server stops).
    void Hold();
    void Release();

  private:
    httplib::Server server_;
    std::thread thread_;
    std::atomic<bool> listenEnded_{false};
    int port_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

// A port on 127.0.0.1 where nothing listens.
int UnusedPort();

}  // namespace test
