#include "MyCommon/MySceneManger.h"

#include "engine/app/SceneManager.h"

namespace Common {

void MySceneManger::LoadScene(const std::string& name, const std::function<void()>& handle) {
    // The load may destroy this object (and whatever owns `handle`): nothing of it is used afterwards.
    std::function<void()> then = handle;
    if (engine::SceneManager::LoadScene(name) && then) then();
}

void MySceneManger::LoadSceneAsync(const std::string& name, std::function<void()> handle) {
    MySceneManger* runner = Instance();
    if (!runner) return;
    // The routine waits across the very load that clears the scene, so its owner must outlive it.
    runner->transform()->SetParent(nullptr);
    engine::DontDestroyOnLoad(runner->gameObject());
    runner->StartCoroutine(runner->_LoadSceneAsync(name, std::move(handle)));
}

engine::Coroutine MySceneManger::_LoadSceneAsync(std::string name, std::function<void()> handle) {
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(name);
    if (!op) co_return;
    while (!op->isDone()) co_await engine::WaitForNextFrame{};
    if (handle) handle();
}

}  // namespace Common
