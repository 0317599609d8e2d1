#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "MyCommon/ResourceLoader/BaseLoader.h"
#include "engine/Engine.h"
#include "engine/assets/Prefab.h"
#include "engine/effects/ObjectPool.h"

namespace Common {

// A pool of scene objects made from the object template of one key. The template is loaded on the
// first Instantiate and kept until a Release finds no instance out.
class GameObjectLoader : public BaseLoader {
  public:
    using Pool = engine::ObjectPool<engine::Ref<engine::GameObject>>;
    static constexpr int kDefaultCapacity = 10;
    static constexpr int kMaxIdle = 10000;

    explicit GameObjectLoader(std::string name) : BaseLoader(std::move(name)) {}
    ~GameObjectLoader() override;

    // An instance named after the key's file, or null (the error reported) when the template will not load.
    engine::GameObject* Instantiate();
    // Back to the pool: deactivated, or destroyed when the pool keeps its most idle instances already.
    void Free(engine::GameObject* obj);
    // With no instance out: the idle instances are destroyed, the template let go, and the key leaves
    // the asset manager's pools.
    void Release() override;
    void CreatePool(engine::GameObject* templateRoot);
    // The key's file name without folder and extension ("Items/Coin.asset" gives "Coin").
    std::string GetInstantiateName() const;

    int CountOut() const { return prefabPool ? prefabPool->CountActive() : 0; }
    int CountIdle() const { return prefabPool ? prefabPool->CountInactive() : 0; }

    // The instances out, by instance id.
    std::unordered_map<std::uint64_t, engine::Ref<engine::GameObject>> references;
    std::unique_ptr<Pool> prefabPool;
    engine::Ref<engine::GameObject> prefab;
};

}  // namespace Common
