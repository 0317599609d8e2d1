#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/routine/Coroutine.h"

namespace engine {

// Scenes are built by code. Loading one destroys the objects of the current scene (but those kept
// across scene changes) and builds the new one; its objects wake when the build is complete.
class SceneManager {
public:
    static void Register(std::string name, std::function<void()> build);
    static bool HasScene(std::string_view name);
    // Complete when the call returns.
    static bool LoadScene(std::string_view name);
    // Builds the scene in the next frame; the operation completes after the build.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static const std::string& activeSceneName();
    // Runtime hook: runs pending asynchronous loads.
    static void Tick();
    static void Reset();
};

}  // namespace engine
