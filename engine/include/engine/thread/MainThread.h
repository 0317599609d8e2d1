#pragma once
#include <functional>

namespace engine {

// Hands work from any thread to the main thread: `fn` runs at the start of the next frame.
class MainThread {
public:
    static void Post(std::function<void()> fn);
    static bool IsMainThread();
    // The thread that calls this becomes the main thread (the runtime does it when it starts).
    static void BindToCurrentThread();
    // Runs everything posted so far, on the calling (main) thread, behind the exception barrier.
    static void Drain();
    static void Clear();
};

}  // namespace engine
