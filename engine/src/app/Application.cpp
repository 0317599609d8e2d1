/*
 * Keeps process-wide state behind static accessors: three folder paths, which start as ".", and
 * three flags. The flags are atomic, so threads may set and read them freely. The paths are plain
 * strings handed out by reference, so set them while no other thread is reading them.
 */
#include "engine/app/Application.h"

#include <atomic>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {
std::string dataPath_ = ".", persistentPath_ = ".", streamingPath_ = ".";
std::atomic<bool> playing{false}, quitting{false}, quitFlag{false};
}  // namespace

bool Application::isPlaying() { return playing; }
bool Application::isDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}
std::string Application::platform() { return "Linux"; }
const std::string& Application::dataPath() { return dataPath_; }
const std::string& Application::persistentDataPath() { return persistentPath_; }
const std::string& Application::streamingAssetsPath() { return streamingPath_; }
void Application::SetDataPath(std::string p) { dataPath_ = std::move(p); }
void Application::SetPersistentDataPath(std::string p) { persistentPath_ = std::move(p); }
void Application::SetStreamingAssetsPath(std::string p) { streamingPath_ = std::move(p); }
std::string Application::executableFolder() {
    std::error_code ec;
    // The link names the running binary, so the answer does not depend on the working directory.
    // The error_code overload reports failure without throwing, and the result is then ".".
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec || exe.parent_path().empty() ? std::string(".") : exe.parent_path().string();
}
// Only records a request; isQuitting() stays false until SetQuitting(true) is called.
void Application::Quit() { quitFlag = true; }
bool Application::quitRequested() { return quitFlag; }
bool Application::isQuitting() { return quitting; }
void Application::SetPlaying(bool p) { playing = p; }
void Application::SetQuitting(bool q) { quitting = q; }
void Application::ClearQuitRequest() { quitFlag = false; }

}  // namespace engine
