#include "support/PumpUntil.h"

#include <chrono>
#include <thread>

namespace test {

// Checks `done` before the deadline, so a condition that already holds succeeds without running a
// frame, even with a cap of zero.
bool PumpUntil(engine::Runtime& rt, const std::function<bool()>& done, double capSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(capSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        rt.RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace test
