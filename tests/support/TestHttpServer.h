#pragma once
#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/app/Runtime.h"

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
    int port_ = 0;
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

// A port on 127.0.0.1 where nothing listens.
int UnusedPort();

// Runs frames (with a short real pause between them, so the server can answer) until `done` holds or
// a generous wall-clock cap passes; returns whether it holds.
bool PumpUntil(engine::Runtime& rt, const std::function<bool()>& done, double capSeconds = 20);

}  // namespace test
