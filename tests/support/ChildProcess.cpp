/*
 * Runs a function in a forked child and collects its text through a pipe and its end through
 * waitpid, optionally with root's rights dropped.
 */
#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace test {

namespace {
// Changes links themselves rather than their targets, and does nothing for an empty path, which is
// the default of `owned`.
void ChownTree(const std::filesystem::path& root, uid_t uid, gid_t gid) {
    if (root.empty()) return;
    (void)::lchown(root.c_str(), uid, gid);
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        (void)::lchown(it->path().c_str(), uid, gid);
}
}  // namespace

ChildResult RunChild(const std::function<int(std::string& out)>& body, bool unprivileged,
                     const std::filesystem::path& owned) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    if (unprivileged && ::geteuid() == 0) ChownTree(owned, 65534, 65534);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // The group goes first, because after setuid the process no longer has the right to change
        // it. Code 120 marks a failed drop.
        if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(120);
        std::string out;
        int code = body(out);
        (void)!::write(fds[1], out.data(), out.size());
        // _exit skips the exit handlers and stdio buffers inherited from the parent.
        _exit(code);
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by SIGKILL (9) gives 128 + 9 = 137.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (unprivileged && ::geteuid() == 0) ChownTree(owned, 0, 0);
    return r;
}

}  // namespace test
