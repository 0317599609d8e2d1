#include "MyCommon/ResourceLoader/AssetManager.h"

#include <vector>

#include "MyCommon/Scheduler/Scheduler.h"

namespace Common {

void AssetManager::Init() {
    MonoSingleton<AssetManager>::Init();
    // The root outlives scene loads and its manager does not: a later manager takes the one already kept.
    if (!PoolRoot)
        if (engine::GameObject* kept = engine::GameObject::Find(kPoolRootName)) PoolRoot = kept->transform();
    if (!PoolRoot) PoolRoot = engine::GameObject::Create(kPoolRootName)->transform();
    engine::DontDestroyOnLoad(PoolRoot->gameObject());
    // The scheduler runs its actions on the main thread, which alone may destroy engine objects.
    engine::Ref<AssetManager> self = this;
    scheduler_ = Scheduler::Instance();
    if (Scheduler* s = scheduler_.get())
        releaseTimer_ = s->RepeatTime(kReleaseInterval, [self] {
            if (AssetManager* m = self.get()) m->ReleaseAll();
        });
}

engine::GameObject* AssetManager::Instantiate(const std::string& name) {
    std::shared_ptr<GameObjectLoader> loader;
    engine::GameObject* go = nullptr;
    if (auto it = pools.find(name); it != pools.end()) {
        loader = it->second;
        go = loader->Instantiate();
    } else {
        loader = std::make_shared<GameObjectLoader>(name);
        go = loader->Instantiate();
        if (!go) return nullptr;  // a key that does not load leaves no loader behind
        pools[name] = loader;
    }
    if (!go) return nullptr;
    lookup[go->GetInstanceID()] = Lent{go, loader};
    return go;
}

engine::GameObject* AssetManager::GetTemplete(const std::string& name) const {
    auto it = pools.find(name);
    return it == pools.end() ? nullptr : it->second->prefab.get();
}

bool AssetManager::FreeGameObject(engine::GameObject* obj) {
    if (!obj) return false;
    auto it = lookup.find(obj->GetInstanceID());
    if (it == lookup.end() || it->second.obj.get() != obj) return false;
    auto loader = it->second.loader;
    loader->Free(obj);
    if (engine::Transform* root = PoolRoot.get()) obj->transform()->SetParent(root, true);
    lookup.erase(it);
    return true;
}

void AssetManager::FreeAsset(const std::string& name) {
    auto it = assets.find(name);
    if (it == assets.end()) return;
    auto loader = it->second;  // held while it may remove itself
    loader->Free();
}

void AssetManager::ReleaseAll() {
    // A loader leaves the map while the pass runs, so the pass walks a copy of the keys.
    std::vector<std::string> keys;
    keys.reserve(pools.size());
    for (const auto& [key, loader] : pools) keys.push_back(key);
    for (const auto& key : keys) {
        auto it = pools.find(key);
        if (it == pools.end()) continue;
        auto loader = it->second;
        loader->Release();
    }
}

void AssetManager::RemovePools(const std::string& name) { pools.erase(name); }

void AssetManager::RemoveAssets_VelmarObjectLoader(const std::string& name) { assets.erase(name); }

void AssetManager::OnDestroy() {
    if (releaseTimer_)
        if (Scheduler* s = scheduler_.get()) s->StopTimer(releaseTimer_);
    releaseTimer_.reset();
    // The pools destroy their idle instances while the world still stands.
    lookup.clear();
    pools.clear();
    assets.clear();
}

}  // namespace Common
