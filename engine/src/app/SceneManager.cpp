/*
 * Maps scene names to builder functions and swaps the world's content by running one. LoadScene
 * does so at once; LoadSceneAsync queues the name, and Runtime calls Tick early in a frame to load
 * what is queued.
 */
#include "engine/app/SceneManager.h"

#include <map>
#include <vector>

#include "engine/core/Barrier.h"
#include "engine/core/World.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {
struct State {
    std::map<std::string, std::function<void()>, std::less<>> scenes;
    std::string active;
    std::vector<std::pair<std::string, std::shared_ptr<AsyncOperation>>> pending;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void SceneManager::Register(std::string name, std::function<void()> build) {
    S().scenes[std::move(name)] = std::move(build);
}

bool SceneManager::HasScene(std::string_view name) { return S().scenes.find(name) != S().scenes.end(); }

bool SceneManager::LoadScene(std::string_view name) {
    auto it = S().scenes.find(name);
    if (it == S().scenes.end()) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return false;
    }
    World& w = World::Current();
    w.Clear(false);
    // Set before the builder runs, so the builder already sees its own scene as the active one.
    S().active = it->first;
    w.BeginLoad();
    // The builder's outcome is not looked at: true from LoadScene means the name was registered.
    Guarded("scene build", it->second);
    w.EndLoad();
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return nullptr;
    }
    S().pending.emplace_back(std::string(name), op);
    return op;
}

const std::string& SceneManager::activeSceneName() { return S().active; }

void SceneManager::Tick() {
    // The queue is emptied before anything loads, so a LoadSceneAsync made by a builder waits for
    // the next Tick.
    auto batch = std::move(S().pending);
    S().pending.clear();
    for (auto& [name, op] : batch) {
        op->SetProgress(0.9f);
        LoadScene(name);
        op->Complete();
    }
}

// Registered scenes stay, so a new Runtime in the same process can load them again.
void SceneManager::Reset() {
    S().active.clear();
    S().pending.clear();
}

}  // namespace engine
