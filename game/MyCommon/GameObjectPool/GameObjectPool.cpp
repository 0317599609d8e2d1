/*
 * Hands out scene objects by key, switching an inactive one back on before it resorts to copying
 * the caller's template. Init makes the root object under which the group of each key hangs. A key
 * gets its list of references and its group the first time an object is requested for it.
 * Recycling only turns an object off after a wait, and that makes it eligible for the next
 * request. The clearing and destroying calls are the ones that remove objects together with their
 * entries.
 */
#include "MyCommon/GameObjectPool/GameObjectPool.h"

#include <algorithm>

namespace Common {

void GameObjectPool::Init() {
    MonoSingleton<GameObjectPool>::Init();
    gameObjectPoolParent = engine::GameObject::Create("GameObjectPool");
}

engine::GameObject* GameObjectPool::GetGameObject(const std::string& key, const engine::GameObject& templ,
                                                  engine::Vector3 pos, float angle,
                                                  const std::optional<std::string>& name, bool isReversal) {
    // A known key whose objects are all in use falls through to the copying step below, just as a
    // new key does.
    auto listIt = gameObjectPool.find(key);
    if (listIt != gameObjectPool.end()) {
        auto& list = listIt->second;
        auto take = [&](engine::GameObject* go) {
            InitGameObject(pos, angle, go);
            return go;
        };
        // References that come back null are skipped and the first inactive object wins. With A
        // active and B and C inactive, the forward search returns B and the reversed one C.
        if (!isReversal) {
            for (auto& r : list)
                if (engine::GameObject* go = r.get(); go && !go->activeSelf()) return take(go);
        } else {
            for (auto it = list.rbegin(); it != list.rend(); ++it)
                if (engine::GameObject* go = it->get(); go && !go->activeSelf()) return take(go);
        }
    } else {
        listIt = gameObjectPool.emplace(key, std::vector<engine::Ref<engine::GameObject>>{}).first;
    }
    auto& group = gameObjectPoolName[key];
    if (!group) {
        group = engine::GameObject::Create(key + "GameObjectPool");
        if (engine::GameObject* parent = gameObjectPoolParent.get())
            group->transform()->SetParent(parent->transform(), false);
    }
    engine::GameObject* copy = engine::Instantiate(templ, group->transform());
    // Only a new copy takes the name; a reused object keeps the one it already has.
    if (name) copy->name = *name;
    listIt->second.emplace_back(copy);
    InitGameObject(pos, angle, copy);
    return copy;
}

// Placement comes before activation, so code that runs on activation already sees the final
// position and angle. InitAwake follows on the active object, for new and reused objects alike.
void GameObjectPool::InitGameObject(engine::Vector3 pos, float angle, engine::GameObject* g) {
    g->transform()->SetPosition(pos);
    g->transform()->SetAngle(angle);
    g->SetActive(true);
    for (IInitAwake* c : g->GetComponents<IInitAwake>())
        engine::Guarded("IInitAwake", [&] { c->InitAwake(); });
}

void GameObjectPool::Recycle(engine::GameObject* g, float delayTime) {
    StartCoroutine(DelayRecycle(g, delayTime));
}

// Takes a reference instead of a raw pointer because the object may be destroyed during the wait;
// a null result then ends the coroutine without effect.
engine::Coroutine GameObjectPool::DelayRecycle(engine::Ref<engine::GameObject> g, float seconds) {
    co_await engine::WaitForSeconds(seconds);
    if (engine::GameObject* go = g.get()) go->SetActive(false);
}

// The result points into the pool itself, so it must not be kept across a clearing of that key.
const std::vector<engine::Ref<engine::GameObject>>* GameObjectPool::GetGamePoolByKey(
    const std::string& key) const {
    auto it = gameObjectPool.find(key);
    return it == gameObjectPool.end() ? nullptr : &it->second;
}

bool GameObjectPool::HasKey(const std::string& key, const char* operation) const {
    if (gameObjectPool.count(key)) return true;
    engine::Debug::LogError(std::string("GameObjectPool.") + operation + ": no pool under the key '" + key +
                            "'");
    return false;
}

void GameObjectPool::ClearGameObjectPool(const std::string& key) {
    if (!HasKey(key, "ClearGameObjectPool")) return;
    for (auto& r : gameObjectPool[key])
        if (engine::GameObject* go = r.get()) engine::Destroy(go);
    gameObjectPool.erase(key);
    if (auto it = gameObjectPoolName.find(key); it != gameObjectPoolName.end()) {
        if (engine::GameObject* group = it->second.get()) engine::Destroy(group);
        gameObjectPoolName.erase(it);
    }
}

void GameObjectPool::ClearAllGameObjectPool() {
    // The keys are copied first because ClearGameObjectPool erases entries from the map that would
    // otherwise be iterated.
    std::vector<std::string> keys;
    for (const auto& [key, list] : gameObjectPool) keys.push_back(key);
    for (const auto& key : keys) ClearGameObjectPool(key);
}

void GameObjectPool::DestroyByIndex(const std::string& key, int index) {
    if (!HasKey(key, "DestroyByIndex")) return;
    auto& list = gameObjectPool[key];
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::Debug::LogError("GameObjectPool.DestroyByIndex: index " + std::to_string(index) +
                                " is outside the pool of '" + key + "' (" + std::to_string(list.size()) +
                                " objects)");
        return;
    }
    if (engine::GameObject* go = list[static_cast<std::size_t>(index)].get()) engine::DestroyImmediate(go);
    // Later objects move down by one: after index 1 is removed, the former index 2 answers to 1.
    list.erase(list.begin() + index);
}

void GameObjectPool::DestroyByGameObject(const std::string& key, engine::GameObject* g) {
    if (!HasKey(key, "DestroyByGameObject")) return;
    auto& list = gameObjectPool[key];
    // Testing g keeps a null argument from matching an entry whose own reference is null.
    auto it = std::find_if(list.begin(), list.end(), [g](const auto& r) { return g && r.get() == g; });
    if (it == list.end()) {
        engine::Debug::LogError("GameObjectPool.DestroyByGameObject: the object is not in the pool of '" +
                                key + "'");
        return;
    }
    engine::DestroyImmediate(g);
    list.erase(it);
}

}  // namespace Common
