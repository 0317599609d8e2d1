/*
 * Builds and rearranges scene objects: their activity, their attached components and the swap of
 * one transform for another. Creation and searches pass straight to the current World, which owns
 * the objects and runs the callbacks that follow a change here. Changes to components or hierarchy
 * also move version counters, so that what was derived from them can be told to be stale.
 */
#include "engine/core/GameObject.h"

#include <utility>

#include "engine/core/World.h"
#include "core/HierarchyEpoch.h"

namespace engine {

GameObject::GameObject(World& world, std::string n) : world_(&world) { name = std::move(n); }

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return World::Current().CreateObject(std::move(name)); }
GameObject* GameObject::CreatePrefab(std::string name) {
    return World::Current().CreateObject(std::move(name), true);
}
GameObject* GameObject::Find(std::string_view nameOrPath) { return World::Current().Find(nameOrPath); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return World::Current().FindWithTag(tag); }

// Only the topmost object's flag is asked, so a child of a template counts as one too.
bool GameObject::isPrefab() const { return transform_->root()->gameObject()->prefab_; }

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent()) {
        const GameObject* g = t->gameObject();
        if (!g->activeSelf_ || g->prefab_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Under an inactive parent both answers are false, so only the flag changes and no callback
    // runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    if (was != activeInHierarchy()) world_->RefreshTree(this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The links are set before OnAttached, which may run Awake at once.
    raw->gameObject_ = this;
    raw->transform_ = transform_;
    components_.push_back(std::move(c));
    ComponentsChanged();
    detail::HierarchyChanged();
    world_->OnAttached(raw);
}

void GameObject::SwapTransform(std::unique_ptr<Transform> t) {
    Transform* old = transform_;
    detail::HierarchyChanged();
    detail::CanvasGroupsChanged();
    t->gameObject_ = this;
    t->localPosition_ = old->localPosition_;
    t->localAngle_ = old->localAngle_;
    t->localScale_ = old->localScale_;
    t->parent_ = old->parent_;
    t->children_ = old->children_;
    t->watchers_ = std::exchange(old->watchers_, nullptr);
    for (Transform* c : t->children_) c->parent_ = t.get();
    if (old->parent_) {
        for (auto& s : old->parent_->children_)
            if (s == old) s = t.get();
    } else if (!prefab_) {
        // The index is read before the removal, so the new transform takes the same place among
        // the roots.
        int index = old->GetSiblingIndex();
        world_->RemoveRoot(old);
        world_->AddRoot(t.get(), index);
    }
    transform_ = t.get();
    t->awoken_ = old->awoken_;
    t->running_ = old->running_;
    t->poseWatched_ = old->poseWatched_;
    for (auto& c : components_) c->transform_ = t.get();
    t->transform_ = t.get();
    // The children now sit in a different kind of transform (a rectangle they may be laid out in).
    t->InvalidateWorld();
    // Frees the old transform, so everything needed from it must be taken above. Slot 0 is the
    // transform's, as CreateObject fills it first.
    components_[0] = std::move(t);
    ComponentsChanged();
}

void GameObject::ComponentsChanged() {
    // One counter serves all objects, so no two changes share a number.
    static std::uint64_t versions = 0;
    componentsVersion_ = ++versions;
}

}  // namespace engine
