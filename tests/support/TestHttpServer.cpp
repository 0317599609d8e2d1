#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace test {

TestHttpServer::~TestHttpServer() {
    Release();
    // A stop that comes before the accept loop has begun is lost, so it is asked again until the loop
    // has returned.
    if (thread_.joinable()) {
        while (!listenEnded_) {
            server_.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        thread_.join();
    }
}

void TestHttpServer::Start() {
    // The socket listens from here on: a client that connects before the accept loop runs waits in the
    // queue, so requests never race the server thread.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test HTTP server: cannot bind a port on 127.0.0.1");
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        listenEnded_ = true;
    });
}

std::string TestHttpServer::Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void TestHttpServer::Hold() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return released_; });
}

void TestHttpServer::Release() {
    {
        std::lock_guard lock(m_);
        released_ = true;
    }
    cv_.notify_all();
}

int UnusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

}  // namespace test
