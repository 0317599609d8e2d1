/*
 * Plays a misbehaving HTTP peer on loopback, with one thread accepting and one more per
 * connection. Serve collects a whole request, then acts out the chosen behaviour through Write,
 * which also counts the bytes sent. The stop flag is the only way the destructor ends these
 * threads, so each wait is a short poll followed by another look at the flag.
 */
#include "support/HostileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace test {
namespace {

constexpr int kTickMs = 50;

// Waits for `events` on fd for one tick; true when ready.
bool Ready(int fd, short events) {
    // A hang-up or error also makes poll return above zero, so the caller's next recv or send is
    // what discovers it. A failed poll counts as not ready, like a timeout.
    pollfd p{fd, events, 0};
    return ::poll(&p, 1, kTickMs) > 0;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

HostileServer::HostileServer(Behaviour behaviour, std::string reply)
    : behaviour_(behaviour), reply_(std::move(reply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The port stays zero, so the system picks a free one; getsockname below reads back which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 64) != 0)
        throw std::runtime_error("hostile server: cannot listen on 127.0.0.1");
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { Accept(); });
}

HostileServer::~HostileServer() {
    // The order matters: once the acceptor is joined no thread can be added to the list being
    // joined, and the listener is closed only when nobody polls it. Serve never takes the mutex,
    // so joining under it cannot deadlock.
    stop_ = true;
    acceptor_.join();
    std::lock_guard lock(m_);
    for (auto& t : connections_) t.join();
    ::close(listener_);
}

std::string HostileServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HostileServer::Accept() {
    while (!stop_) {
        if (!Ready(listener_, POLLIN)) continue;
        int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        std::lock_guard lock(m_);
        // The connection's thread owns fd and closes it however Serve returns.
        connections_.emplace_back([this, fd] {
            Serve(fd);
            ::close(fd);
        });
    }
}

// Sends all the bytes, however many partial sends that takes. False means the server is stopping
// or the client is gone, and it is what ends the endless loops in Serve.
bool HostileServer::Write(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (stop_) return false;
        if (!Ready(fd, POLLOUT)) continue;
        // Without MSG_NOSIGNAL a client that has closed would raise SIGPIPE and end the whole test
        // process.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
        sent_ += n;
    }
    return true;
}

void HostileServer::Serve(int fd) {
    // One request: its headers, then as much body as it announces.
    std::string in;
    std::size_t headerEnd = std::string::npos;
    std::size_t want = 0;
    char buf[4096];
    while (!stop_) {
        // The 4 is the blank line's "\r\n\r\n". With headers ending at 60 and a body of 5, the
        // request is complete at 69 bytes.
        if (headerEnd != std::string::npos && in.size() >= headerEnd + 4 + want) break;
        if (!Ready(fd, POLLIN)) continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        in.append(buf, static_cast<std::size_t>(n));
        if (headerEnd == std::string::npos && (headerEnd = in.find("\r\n\r\n")) != std::string::npos) {
            const std::string head = Lower(in.substr(0, headerEnd));
            // The searched text is 17 characters long, so the number starts right after the colon;
            // stoul skips the space. Without this header the body counts as empty.
            if (auto at = head.find("\r\ncontent-length:"); at != std::string::npos)
                want = std::stoul(head.substr(at + 17));
        }
    }
    if (stop_) return;
    ++requests_;
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    switch (behaviour_) {
        case Behaviour::Endless: {
            if (!Write(fd, ok + "\r\n{\"success\":true,\"content_obj\":[")) return;
            const std::string more(16384, ' ');
            while (Write(fd, more)) {
            }
            return;
        }
        case Behaviour::EndlessHeaders: {
            // No blank line follows, so the client goes on reading headers.
            if (!Write(fd, ok)) return;
            for (long i = 0;
                 Write(fd, "X-Filler-" + std::to_string(i) + ": " + std::string(64, 'x') + "\r\n"); ++i) {
            }
            return;
        }
        case Behaviour::Drip: {
            if (!Write(fd, ok + "\r\n")) return;
            while (Write(fd, " ")) std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
            return;
        }
        case Behaviour::Silent:
            while (!stop_) {
                // Reading on notices when the client closes, which ends the thread before the
                // server stops.
                if (!Ready(fd, POLLIN)) continue;
                if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
            }
            return;
        case Behaviour::Reset: {
            // Lingering for zero seconds makes the close that follows Serve send a reset instead
            // of an orderly end.
            linger hard{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            return;
        }
        case Behaviour::Reply:
            // Shutting down the sending side marks the end of a reply that states no length, while
            // the socket stays open for the client to finish.
            Write(fd, reply_);
            ::shutdown(fd, SHUT_WR);
            // Until the client has read it all and closed.
            while (!stop_) {
                if (!Ready(fd, POLLIN)) continue;
                if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
            }
            return;
    }
}

}  // namespace test
