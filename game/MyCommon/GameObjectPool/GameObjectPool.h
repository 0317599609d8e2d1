#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MyCommon/GameObjectPool/IInitAwake.h"
#include "MyCommon/MonoSingleton.h"

namespace Common {

// Scene objects grouped by a caller's key and reused: an object is free exactly while its own active
// flag is off. Giving one back only deactivates it; the pool never destroys objects by itself.
class GameObjectPool : public MonoSingleton<GameObjectPool> {
    ZORBEL_COMPONENT(GameObjectPool)
  public:
    static constexpr const char* FullName() { return "Common.GameObjectPool"; }
    GameObjectPool() = default;
    GameObjectPool(const GameObjectPool& o) : MonoSingleton<GameObjectPool>(o) {}

    void Init() override;

    // A free object of `key` (searched from the last one when `isReversal`), else a new copy of
    // `templ`, placed at `pos` turned by `angle` degrees and active.
    engine::GameObject* GetGameObject(const std::string& key, const engine::GameObject& templ,
                                      engine::Vector3 pos, float angle,
                                      const std::optional<std::string>& name = std::nullopt,
                                      bool isReversal = false);
    // Deactivates `g` after `delayTime` seconds of game time, at the earliest in the next frame.
    void Recycle(engine::GameObject* g, float delayTime = 0);
    // The key's objects in the order made, or null for a key never used.
    const std::vector<engine::Ref<engine::GameObject>>* GetGamePoolByKey(const std::string& key) const;
    void ClearGameObjectPool(const std::string& key);
    void ClearAllGameObjectPool();
    void DestroyByIndex(const std::string& key, int index);
    void DestroyByGameObject(const std::string& key, engine::GameObject* g);

    engine::GameObject* root() const { return gameObjectPoolParent.get(); }

  private:
    void InitGameObject(engine::Vector3 pos, float angle, engine::GameObject* g);
    engine::Coroutine DelayRecycle(engine::Ref<engine::GameObject> g, float seconds);
    bool HasKey(const std::string& key, const char* operation) const;

    engine::Ref<engine::GameObject> gameObjectPoolParent;
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> gameObjectPool;
    std::map<std::string, engine::Ref<engine::GameObject>> gameObjectPoolName;
};

}  // namespace Common
