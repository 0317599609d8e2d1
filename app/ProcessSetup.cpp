/*
 * Narrows the umask and keeps the old one; a second Apply would keep 077 instead.
 */
#include "ProcessSetup.h"

#include <sys/stat.h>

#include <csignal>

namespace ProcessSetup {
namespace {
mode_t userUmask = 022;
}  // namespace

void Apply() {
    userUmask = ::umask(077);
    std::signal(SIGXFSZ, SIG_IGN);
}

unsigned UserUmask() { return userUmask; }

}  // namespace ProcessSetup
