#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "MyCommon/MonoSingleton.h"
#include "MyCommon/ResourceLoader/GameObjectLoader.h"
#include "MyCommon/ResourceLoader/VelmarObjectLoader.h"
#include "MyCommon/Scheduler/Timer.h"

namespace Common {
class Scheduler;
}

namespace Common {

// Assets by key: single assets counted per user, and per object template a pool of its instances.
// Every 600 seconds of game time the pools with no instance out are dropped.
class AssetManager : public MonoSingleton<AssetManager> {
    ZORBEL_COMPONENT(AssetManager)
  public:
    static constexpr const char* FullName() { return "Common.AssetManager"; }
    static constexpr float kReleaseInterval = 600;
    static constexpr const char* kPoolRootName = "[Asset Pool]";

    AssetManager() = default;
    // What a copy takes from its template; the object references among them are remapped. The pools,
    // the lent objects and the loaded assets stay with the manager that loaded them.
    static constexpr auto CopiedFields() { return engine::Fields(&AssetManager::PoolRoot); }
    AssetManager(const AssetManager& o) : MonoSingleton<AssetManager>(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    void Init() override;

    // An instance of the template under `name`, or null (the error reported) when it will not load.
    engine::GameObject* Instantiate(const std::string& name);
    engine::GameObject* GetTemplete(const std::string& name) const;
    // True when `obj` came from Instantiate and is now back in its pool; otherwise the caller keeps it.
    bool FreeGameObject(engine::GameObject* obj);

    template <class T>
    T* LoadAsset(const std::string& name);
    void FreeAsset(const std::string& name);

    void ReleaseAll();
    void RemovePools(const std::string& name);
    void RemoveAssets_VelmarObjectLoader(const std::string& name);

    struct Lent {
        engine::Ref<engine::GameObject> obj;
        std::shared_ptr<GameObjectLoader> loader;
    };
    std::map<std::string, std::shared_ptr<GameObjectLoader>> pools;
    // By instance id, so a freed object's reused address never matches.
    std::unordered_map<std::uint64_t, Lent> lookup;
    engine::Ref<engine::Transform> PoolRoot;
    std::map<std::string, std::shared_ptr<VelmarObjectLoader>> assets;

  protected:
    void OnDestroy() override;

  private:
    std::shared_ptr<Timer> releaseTimer_;
    engine::Ref<Scheduler> scheduler_;
};

template <class T>
T* AssetManager::LoadAsset(const std::string& name) {
    auto it = assets.find(name);
    if (it != assets.end()) {
        auto loader = it->second;
        return loader->template LoadAsset<T>();
    }
    auto loader = std::make_shared<VelmarObjectLoader>(name);
    T* asset = loader->template LoadAsset<T>();
    assets[name] = loader;  // kept whatever the result; a later FreeAsset removes it
    return asset;
}

}  // namespace Common
