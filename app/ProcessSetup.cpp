/*
 * Changes process-wide state, the umask and the handling of SIGXFSZ, which child processes
 * inherit.
 */
#include "ProcessSetup.h"

#include <sys/stat.h>

#include <csignal>

namespace ProcessSetup {

void Apply() {
    ::umask(077);
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace ProcessSetup
