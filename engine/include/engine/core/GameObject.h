#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new, active object at the top of the current world's scene.
    static GameObject* Create(std::string name = "GameObject");
    // An object template kept outside the scene (never awake, never found by searches);
    // Instantiate makes live copies of it.
    static GameObject* CreatePrefab(std::string name);
    // The first active object with this name, or the object at a path "root/child/…".
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);

    Transform* transform() const { return transform_; }
    World& world() const { return *world_; }

    std::string tag = "Untagged";
    int layer = 0;
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool isPrefab() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        // T's constructor runs before Attach, so gameObject() is still null inside it, and lookups
        // there would dereference null.
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Swaps the plain transform for a subclass (a UI rectangle, say), keeping pose and hierarchy.
    template <class T>
    T* ReplaceTransform() {
        auto t = std::make_unique<T>();
        T* raw = t.get();
        SwapTransform(std::move(t));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents<T>(out);
        return out;
    }
    // The same, added to a list the caller keeps (of T* or of Ref<T>): nothing is allocated while it
    // has room.
    template <class T, class List>
    void GetComponents(List& out) const {
        for (auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) out.emplace_back(t);
    }
    // Depth-first, pre-order, this object first. An inactive root yields nothing unless included.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(this, includeInactive, out, false);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(this, includeInactive, out, true);
        return out.empty() ? nullptr : out.front();
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added to this object or taken off it; never repeats within a
    // run, across objects too. Lets what is derived from the component list be kept until it moves.
    std::uint64_t componentsVersion() const { return componentsVersion_; }

private:
    friend class World;
    friend class Transform;
    explicit GameObject(World& world, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void SwapTransform(std::unique_ptr<Transform> t);
    void ComponentsChanged();

    template <class T>
    static void CollectInChildren(const GameObject* go, bool includeInactive, std::vector<T*>& out, bool first) {
        // Returning here drops the whole subtree: under an inactive child, an active grandchild is
        // not reached either.
        if (!includeInactive && !go->activeInHierarchy()) return;
        for (auto& c : go->components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) {
                out.push_back(t);
                if (first) return;
            }
        for (Transform* child : go->transform_->children()) {
            CollectInChildren<T>(child->gameObject(), includeInactive, out, first);
            // With `first`, a non-empty `out` means a match was found, so `out` must start empty
            // or siblings would be skipped.
            if (first && !out.empty()) return;
        }
    }

    World* world_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsVersion_ = 0;
    // World's walk tests only this flag on its way down from the roots and leaves a subtree at the
    // first false.
    bool activeSelf_ = true;
    bool prefab_ = false;       // set on a template's root
    bool dontDestroy_ = false;  // survives a scene change
};

// These forwards use gameObject_ unchecked, so the component must already be attached; a fresh
// copy has none until then.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
