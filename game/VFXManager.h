#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "MyCommon/MonoSingleton.h"
#include "engine/effects/ObjectPool.h"
#include "engine/routine/Coroutine.h"

namespace engine {
class ParticleSystem;
}

// The board's four pooled effects: hurt and healing bursts over monster triggers, a magic strike
// between an attacker and its target, and an arrow flying from one to the other. A played effect is
// taken from its pool, run for its particle system's duration (or its flight) and given back.
class VFXManager : public Common::MonoSingleton<VFXManager> {
    ZORBEL_COMPONENT(VFXManager)
  public:
    using Pool = engine::ObjectPool<engine::Ref<engine::GameObject>>;
    static constexpr std::string_view FullName() { return "VFXManager"; }
    static constexpr const char* contentKey = "catalogue/VFX.json";
    static constexpr bool ReturnCheck = false;
    static constexpr int defaultCapacity = 5;
    static constexpr int maxSize = 10;

    VFXManager() = default;
    // What a copy takes from its template; the object references among them are remapped. The pools
    // are made at set-up.
    static constexpr auto CopiedFields() {
        return engine::Fields(&VFXManager::HurtPrefab, &VFXManager::HurtPoolTrans, &VFXManager::HealingPrefab,
                              &VFXManager::HealingPoolTrans, &VFXManager::MagicPrefab,
                              &VFXManager::MagicPoolTrans, &VFXManager::ArrowPrefab,
                              &VFXManager::ArrowPoolTrans);
    }
    VFXManager(const VFXManager& o) : Common::MonoSingleton<VFXManager>(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    // Templates (made switched off, so a copy starts when it is taken) and the parents of their copies.
    engine::Ref<engine::GameObject> HurtPrefab;
    engine::Ref<engine::Transform> HurtPoolTrans;
    engine::Ref<engine::GameObject> HealingPrefab;
    engine::Ref<engine::Transform> HealingPoolTrans;
    engine::Ref<engine::GameObject> MagicPrefab;
    engine::Ref<engine::Transform> MagicPoolTrans;
    // Points forward along +x.
    engine::Ref<engine::GameObject> ArrowPrefab;
    engine::Ref<engine::Transform> ArrowPoolTrans;

    void Init() override;

    void PlayHurtVFX(const engine::Vector3& pos, float rotation, float speed = 1);
    void PlayHealingVFX(const engine::Vector3& pos, float rotation, float speed = 1);
    // At the midpoint, turned from +x toward end - start.
    void PlayMagicVFX(engine::Vector2 start, engine::Vector2 end, float speed = 1);
    void LaunchArrow(engine::Vector2 start, engine::Vector2 end, float duration);

    // Builds the four templates from a content file; false, with every problem logged by file and
    // field, when it cannot be used (the templates are then left as they were).
    bool LoadTemplates(const std::string& path);
    // The first problem of the templates file at `path` (built and thrown away), or empty.
    static std::string FileError(const std::string& path);

    Pool* hurtPool() const { return HurtPool.get(); }
    Pool* healingPool() const { return HealingPool.get(); }
    Pool* magicPool() const { return MagicPool.get(); }
    Pool* arrowPool() const { return ArrowPool.get(); }
    // The angle in degrees that turns +x toward `to` - `from`; 0 for two points that (nearly) meet.
    static float AngleOf(engine::Vector2 from, engine::Vector2 to);

  private:
    std::unique_ptr<Pool> MakePool(engine::Ref<engine::GameObject>* prefab, engine::Ref<engine::Transform>* parent);
    void _PlayVFX(Pool* pool, const engine::GameObject* prefab, const char* description, const engine::Vector3& pos,
                  float rotation, float speed);
    void _LaunchBullet(Pool* pool, const char* description, engine::Vector2 start, engine::Vector2 end,
                       float duration);
    engine::Coroutine PlayAndDestroyEffect(Pool* pool, engine::Ref<engine::GameObject> root,
                                           engine::Ref<engine::ParticleSystem> particles, float speed);

    std::unique_ptr<Pool> HurtPool, HealingPool, MagicPool, ArrowPool;
};
