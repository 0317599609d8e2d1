#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

namespace test {

// Starts a program with extra environment entries; its output goes to `out` (and `out`.err).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const std::string& out);

// A virtual X server (Xvfb) for the real program's window, stopped at the end.
class VirtualDisplay {
  public:
    VirtualDisplay() = default;
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // Starts the server and waits (on the wall clock) for its socket; its output goes to `log`.
    bool Start(const std::string& log);
    // The DISPLAY value, ":N".
    const std::string& name() const { return display_; }

  private:
    std::string display_;
    pid_t server_ = -1;
};

}  // namespace test
