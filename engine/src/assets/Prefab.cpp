#include "engine/assets/Prefab.h"

#include "engine/core/World.h"

namespace engine {

Prefab::Prefab(GameObject* root) : root_(root) {}

Prefab::~Prefab() {
    // After the world's teardown the template is gone already and the Ref reads null.
    if (GameObject* go = root_.get(); go && World::HasCurrent()) go->world().DestroyImmediate(go);
}

}  // namespace engine
