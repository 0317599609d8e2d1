#include "GuardedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <nlohmann/json.hpp>

namespace {

using Clock = std::chrono::steady_clock;
// Blocking waits are cut in slices this long so a stopping server is not held up by them.
constexpr int kSliceMs = 100;
constexpr std::chrono::seconds kWriteDeadline{5};
constexpr std::chrono::milliseconds kDrain{500};

std::string Address(const sockaddr_storage& addr, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    port = 0;
    if (addr.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
        ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
        ::inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    return text;
}

// One connection's socket, read through a buffer against the current request's deadline and byte
// budget. What ran out is remembered, so the server can say so.
class DeadlineStream : public httplib::Stream {
  public:
    DeadlineStream(socket_t fd, std::function<bool()> stopping) : fd_(fd), stopping_(std::move(stopping)) {}

    void StartRequest(Clock::time_point deadline, std::size_t budget) {
        deadline_ = deadline;
        budget_ = budget;
        used_ = 0;
        timedOut_ = overBudget_ = wrote_ = false;
        closeAfter = false;
    }
    // Waits up to `idle` for the next request's first byte; false when none comes (or the peer left).
    bool WaitForMore(std::chrono::milliseconds idle) {
        if (start_ < end_) return true;
        return Fill(Clock::now() + idle) > 0;
    }
    // Reads and drops what the peer still sends, until it closes or `most` passes.
    void Drain(std::chrono::milliseconds most) {
        const auto until = Clock::now() + most;
        while (Fill(until) > 0) {
        }
    }
    bool timedOut() const { return timedOut_; }
    bool overBudget() const { return overBudget_; }
    bool wrote() const { return wrote_; }
    // Set while a request is handled: the connection ends after its answer (its body was not read).
    bool closeAfter = false;

    bool is_readable() const override { return start_ < end_; }
    bool is_writable() const override {
        pollfd p{fd_, POLLOUT, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    ssize_t read(char* ptr, std::size_t size) override {
        if (start_ == end_) {
            if (used_ >= budget_) {
                overBudget_ = true;
                return -1;
            }
            if (Fill(deadline_) <= 0) return -1;
        }
        std::size_t n = std::min({size, end_ - start_, budget_ - std::min(budget_, used_)});
        if (n == 0) {
            overBudget_ = true;
            return -1;
        }
        std::copy_n(buffer_ + start_, n, ptr);
        start_ += n;
        used_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override {
        const auto until = Clock::now() + kWriteDeadline;
        std::size_t done = 0;
        while (done < size) {
            if (Wait(POLLOUT, until) != Waited::Ready) return done > 0 ? static_cast<ssize_t>(done) : -1;
            ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL);
            if (n <= 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
            done += static_cast<std::size_t>(n);
        }
        wrote_ = true;
        return static_cast<ssize_t>(done);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        ::getpeername(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        ip = Address(addr, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        ip = Address(addr, port);
    }
    socket_t socket() const override { return fd_; }

  private:
    enum class Waited { Ready, TimedOut, Failed };
    // Waits for `events` until `until`; Failed when the server stops or the socket fails.
    Waited Wait(short events, Clock::time_point until) {
        for (;;) {
            if (stopping_()) return Waited::Failed;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
            if (left <= 0) return Waited::TimedOut;
            pollfd p{fd_, events, 0};
            int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kSliceMs)));
            if (ready > 0) return Waited::Ready;
            if (ready < 0 && errno != EINTR) return Waited::Failed;
        }
    }
    ssize_t Fill(Clock::time_point until) {
        start_ = end_ = 0;
        const Waited waited = Wait(POLLIN, until);
        if (waited != Waited::Ready) {
            timedOut_ = waited == Waited::TimedOut;
            return -1;
        }
        ssize_t n = ::recv(fd_, buffer_, sizeof buffer_, 0);
        if (n > 0) end_ = static_cast<std::size_t>(n);
        return n;
    }

    socket_t fd_;
    std::function<bool()> stopping_;
    char buffer_[4096];
    std::size_t start_ = 0, end_ = 0;
    Clock::time_point deadline_{};
    std::size_t budget_ = 0, used_ = 0;
    bool timedOut_ = false, overBudget_ = false, wrote_ = false;
};

// The connection a worker thread is serving, for the handlers that decide how to refuse.
thread_local DeadlineStream* serving = nullptr;

void Refuse(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(GuardedServer::RefusalBody(message), "application/json");
}

}  // namespace

std::string GuardedServer::RefusalBody(const std::string& message) {
    nlohmann::ordered_json body;
    body["success"] = false;
    body["message"] = message;
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

GuardedServer::GuardedServer(Limits limits) : limits_(limits) {
    set_payload_max_length(limits_.bodyBytes);
    set_keep_alive_max_count(limits_.keepAliveRequests);
    const std::size_t threads = std::max<std::size_t>(1, limits_.threads);
    new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Before any of the body is read: a body that is too large, of no stated length or encoded is
    // refused at once, and the connection ends after the answer.
    set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        const auto refuse = [&](int status, const std::string& message) {
            if (serving) serving->closeAfter = true;
            Refuse(res, status, message);
            return HandlerResponse::Handled;
        };
        if (req.has_header("Transfer-Encoding"))
            return refuse(411, "the body must be sent whole, with a Content-Length");
        if (req.has_header("Content-Encoding")) return refuse(415, "the body must not be encoded");
        if (req.has_header("Content-Length")) {
            const std::string length = req.get_header_value("Content-Length");
            const bool number =
                !length.empty() && length.size() <= 19 &&
                std::all_of(length.begin(), length.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!number) return refuse(400, "the Content-Length is not a number");
            if (std::stoull(length) > limits_.bodyBytes)
                return refuse(413, "the body is larger than " + std::to_string(limits_.bodyBytes) + " bytes");
        }
        return HandlerResponse::Unhandled;
    });
    // A request cut short by its deadline or its size reads as malformed to the parser: say which it was.
    set_error_handler(HandlerWithResponse([this](const httplib::Request&, httplib::Response& res) {
        if (!serving) return HandlerResponse::Unhandled;
        if (serving->timedOut()) {
            serving->closeAfter = true;
            Refuse(res, 408,
                   "the request did not arrive within " + std::to_string(limits_.requestDeadline.count()) +
                       " ms");
            return HandlerResponse::Handled;
        }
        if (serving->overBudget()) {
            serving->closeAfter = true;
            Refuse(res, 413,
                   "the request is larger than " + std::to_string(limits_.headerBytes + limits_.bodyBytes) +
                       " bytes");
            return HandlerResponse::Handled;
        }
        return HandlerResponse::Unhandled;
    }));
}

bool GuardedServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock, [this] { return stopping(); });
    bool ok = true;
    for (std::size_t served = 0; served < limits_.keepAliveRequests && !stopping(); ++served) {
        if (served > 0 && !stream.WaitForMore(limits_.keepAliveIdle)) break;
        stream.StartRequest(Clock::now() + limits_.requestDeadline, limits_.headerBytes + limits_.bodyBytes);
        const bool last = served + 1 == limits_.keepAliveRequests;
        bool closed = false;
        serving = &stream;
        ok = process_request(stream, last, closed, nullptr);
        serving = nullptr;
        if (!stream.wrote() && stream.timedOut()) {
            // Nothing of a request line came in time: the parser gave up without a word.
            const std::string body = RefusalBody("the request did not arrive within " +
                                                 std::to_string(limits_.requestDeadline.count()) + " ms");
            const std::string reply =
                "HTTP/1.1 408 Request Timeout\r\nConnection: close\r\n"
                "Content-Type: application/json\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body;
            stream.write(reply.data(), reply.size());
            break;
        }
        if (!ok || closed || stream.closeAfter) break;
    }
    // Closing with unread bytes pending would reset the connection and could lose the answer on its way:
    // the client is told the end, and what it still sends is read away for a moment first.
    ::shutdown(sock, SHUT_WR);
    stream.Drain(kDrain);
    ::close(sock);
    return ok;
}
