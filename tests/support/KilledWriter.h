// A writer process killed with SIGKILL in the middle of its work, for tests of what a store keeps.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace test {

// Forks a child that runs `writer`, which saves values one after another and reports each through
// `report` once it is saved (report answers false when the test is gone). After `reports` reports the
// child is killed. Answers the last value it reported, those sent just before it died included; nullopt
// when it stopped before that many reports or was not killed by the signal.
template <class T>
std::optional<T> KillWriterAfter(int reports, const std::function<void(const std::function<bool(T)>& report)>& writer) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        close(fds[0]);
        writer([fd = fds[1]](T v) { return write(fd, &v, sizeof v) == static_cast<ssize_t>(sizeof v); });
        _exit(3);  // a writer only ever stops by failing
    }
    close(fds[1]);
    std::optional<T> last;
    T v{};
    bool early = false;
    for (int i = 0; i < reports && !early; ++i) {
        if (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last = v;
        else early = true;
    }
    kill(pid, SIGKILL);
    // What it reported before it died was saved too.
    while (read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) last = v;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (early || !WIFSIGNALED(status)) return std::nullopt;
    return last;
}

}  // namespace test
