#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

// A server on 127.0.0.1 that misbehaves the way a hostile or broken peer does, written on raw sockets so
// it can do what no well-behaved server library does. Every connection reads one request (headers and
// a body of its Content-Length), then gets the behaviour. Stops by itself when destroyed.
class HostileServer {
  public:
    enum class Behaviour {
        Endless,         // a 200 reply whose body never ends
        EndlessHeaders,  // a 200 reply whose headers never end
        Drip,            // a 200 reply sent one byte at a time, slowly, for ever
        Silent,          // reads the request, answers nothing, keeps the connection open
        Reset,           // reads the request and resets the connection
        Reply,           // answers `reply` as it is (a whole HTTP reply, status line to body)
    };

    explicit HostileServer(Behaviour behaviour, std::string reply = {});
    ~HostileServer();
    HostileServer(const HostileServer&) = delete;
    HostileServer& operator=(const HostileServer&) = delete;

    int port() const { return port_; }
    std::string Url(const std::string& path) const;
    // Requests read so far (their first lines).
    int requests() const { return requests_; }
    // Bytes of reply written so far over all connections.
    long long sent() const { return sent_; }

  private:
    void Accept();
    void Serve(int fd);
    bool Write(int fd, const std::string& bytes);

    Behaviour behaviour_;
    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::atomic<long long> sent_{0};
    std::thread acceptor_;
    std::mutex m_;
    std::vector<std::thread> connections_;
};

}  // namespace test
