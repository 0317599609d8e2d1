/*
 * Hands out scene objects cloned from one prefab and takes them back for reuse. The first
 * Instantiate loads the prefab and builds the pool around its root; later calls draw from that
 * pool, and Free returns an object to it. The pool's callbacks switch objects on and off and keep
 * the references map in step with what is out. Once nothing is out, Release undoes all this, and a
 * later Instantiate starts again with a load.
 */
#include "MyCommon/ResourceLoader/GameObjectLoader.h"

#include <filesystem>

#include "MyCommon/ResourceLoader/AssetManager.h"

namespace Common {

GameObjectLoader::~GameObjectLoader() {
    // The pool's callbacks capture this loader, so the idle instances are destroyed while its
    // members still exist.
    if (prefabPool) prefabPool->Dispose();
}

engine::GameObject* GameObjectLoader::Instantiate() {
    if (!prefab) {
        engine::Prefab* loaded = Load<engine::Prefab>();
        if (!loaded || !loaded->root()) {
            ShowLoadErrorHint<engine::Prefab>();
            return nullptr;
        }
        CreatePool(loaded->root());
        BaseLoader::Release();  // a synchronous load holds nothing to give back: the template stays
    }
    engine::Ref<engine::GameObject> taken = prefabPool->Get();
    engine::GameObject* go = taken.get();
    if (!go) return nullptr;
    // Set on each take, so an instance renamed while it was out starts again with the file's name.
    go->name = GetInstantiateName();
    references[go->GetInstanceID()] = taken;
    return go;
}

void GameObjectLoader::Free(engine::GameObject* obj) {
    if (!prefabPool || !obj) return;
    prefabPool->Release(engine::Ref<engine::GameObject>(obj));
    references.erase(obj->GetInstanceID());
}

void GameObjectLoader::Release() {
    // With an instance out the call does nothing and is not remembered; it has to be repeated
    // after the last Free.
    if (CountOut() > 0) return;
    prefab = nullptr;
    if (prefabPool) {
        prefabPool->Dispose();
        prefabPool.reset();
    }
    BaseLoader::Release();
    // The template's count goes with the handle when the books drop this loader.
    if (AssetManager* m = AssetManager::Instance()) m->RemovePools(name);
}

void GameObjectLoader::CreatePool(engine::GameObject* templateRoot) {
    prefab = templateRoot;
    prefabPool = std::make_unique<Pool>(
        [this]() -> engine::Ref<engine::GameObject> {
            engine::GameObject* tpl = prefab.get();
            return tpl ? engine::Instantiate(*tpl) : nullptr;
        },
        [this](engine::Ref<engine::GameObject> g) {
            if (engine::GameObject* go = g.get()) {
                go->SetActive(true);
                references[go->GetInstanceID()] = g;
            }
        },
        [this](engine::Ref<engine::GameObject> g) {
            if (engine::GameObject* go = g.get()) {
                go->SetActive(false);
                references.erase(go->GetInstanceID());
            }
        },
        [this](engine::Ref<engine::GameObject> g) {
            if (engine::GameObject* go = g.get()) {
                references.erase(go->GetInstanceID());
                // Without a current world, or with destruction already pending, only the map entry
                // goes.
                if (engine::World::HasCurrent() && !go->IsDestroyPending()) engine::Destroy(go);
            }
        },
        true, kDefaultCapacity, kMaxIdle);
}

std::string GameObjectLoader::GetInstantiateName() const {
    return std::filesystem::path(name).stem().string();
}

}  // namespace Common
