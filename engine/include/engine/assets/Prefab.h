#pragma once
#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"

namespace engine {

// An object template (made with GameObject::CreatePrefab) held by the asset database; Instantiate
// makes live copies of root(). The template is destroyed when the asset is dropped.
class Prefab final : public Asset {
public:
    explicit Prefab(GameObject* root);
    ~Prefab() override;
    Prefab(const Prefab&) = delete;
    Prefab& operator=(const Prefab&) = delete;

    GameObject* root() const { return root_.get(); }

private:
    Ref<GameObject> root_;
};

}  // namespace engine
