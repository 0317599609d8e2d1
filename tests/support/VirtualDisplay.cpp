/*
 * Starts background programs and, with them, an Xvfb server on a display number that looks free.
 * Start takes the appearance of the server's socket file as the sign that it is ready, and the
 * destructor stops and reaps it.
 */
#include "support/VirtualDisplay.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

extern char** environ;

namespace test {

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& out) {
    // The extra entries come first, so a lookup that takes the first match finds them before an
    // inherited variable of the same name.
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<std::string> argText(args);
    std::vector<char*> argv, envp;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

VirtualDisplay::~VirtualDisplay() {
    // The check matters: kill with -1 would signal every process it may reach.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

bool VirtualDisplay::Start(const std::string& log) {
    using Clock = std::chrono::steady_clock;
    // Starting from the process id spreads parallel tests over different numbers: pid 12345 tries
    // 135, 172, 209, 246 and 283.
    for (int n = 90 + getpid() % 100; n < 300; n += 37) {
        display_ = std::string(":").append(std::to_string(n));
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists(socket)) continue;
        server_ = Spawn({"Xvfb", display_, "-screen", "0", "1100x1100x24", "-nolisten", "tcp"}, {}, log);
        if (server_ < 0) return false;
        for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
            if (std::filesystem::exists(socket)) return true;
            // A server that has already exited is reaped here, and the next number is tried
            // without waiting out the ten seconds.
            if (waitpid(server_, nullptr, WNOHANG) == server_) break;
            usleep(20000);
        }
        server_ = -1;
    }
    return false;
}

}  // namespace test
