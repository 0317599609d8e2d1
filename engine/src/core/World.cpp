/*
 * Owns the objects of a scene and runs their lives: creation, activation, cloning, searches,
 * per-frame phases and destruction. Refresh brings one component in line with its object's
 * activity and RefreshTree does so down a subtree, calling Awake, OnEnable and OnDisable as
 * needed. Behaviours sit in a registry and in lists by phase, where removal leaves a null that
 * CompactRegistry later closes up. Destroy only marks and queues; FlushDestroys does the freeing.
 * Callbacks can create, move or destroy objects, so walks that run them work from copies, Refs or
 * indexes and check entries before use.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Barrier.h"
#include "engine/core/Watched.h"
#include "core/HierarchyEpoch.h"
#include "engine/log/Debug.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
World* current = nullptr;
constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

World::World() { current = this; }

World::~World() {
    // Clearing comes before `current` is reset, so that callbacks using World::Current() still
    // have a world.
    Clear(true);
    if (current == this) current = nullptr;
}

// Needs a living world; HasCurrent tells whether there is one.
World& World::Current() { return *current; }
bool World::HasCurrent() { return current != nullptr; }

GameObject* World::CreateObject(std::string name, bool prefab) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject* raw = go.get();
    raw->prefab_ = prefab;
    // owned_ alone keeps the object alive; roots_ and the links between transforms are plain
    // pointers.
    owned_.emplace(raw, std::move(go));
    // The transform goes in by hand as the first component, the slot that SwapTransform replaces.
    auto t = std::make_unique<Transform>();
    t->gameObject_ = raw;
    t->transform_ = t.get();
    raw->transform_ = t.get();
    raw->components_.push_back(std::move(t));
    raw->ComponentsChanged();
    // A template stays out of roots_, so walks over the roots do not meet it.
    if (!prefab) AddRoot(raw->transform_);
    Refresh(raw->transform_);
    return raw;
}

void World::AddRoot(Transform* t, int index) {
    // An index out of range, a negative one included, means the end.
    if (index < 0 || index > static_cast<int>(roots_.size())) index = static_cast<int>(roots_.size());
    roots_.insert(roots_.begin() + index, t);
}

void World::RemoveRoot(Transform* t) {
    auto it = std::find(roots_.begin(), roots_.end(), t);
    if (it != roots_.end()) roots_.erase(it);
}

void World::BeginLoad() { ++loadDepth_; }

void World::EndLoad() {
    // Only the outermost EndLoad wakes the scene: after two BeginLoads the first call takes the
    // depth from 2 to 1 and returns. Refresh and RefreshTree do nothing until the depth is 0, so
    // objects wake with the loaded tree in place.
    if (loadDepth_ == 0 || --loadDepth_ > 0) return;
    // Callbacks may add or remove roots, so the walk runs over a copy.
    std::vector<Transform*> snapshot = roots_;
    for (Transform* r : snapshot)
        if (IsAlive(r)) RefreshTree(r->gameObject());
}

// --- activation -------------------------------------------------------------------------------

void World::OnAttached(Component* c) {
    // Registered before its callbacks, so that a behaviour destroyed during its own Awake has
    // registry slots to clear.
    if (auto* b = detail::ComponentCast<Behaviour>(c)) Register(b);
    Refresh(c);
}

void World::Refresh(Component* c) {
    if (loadDepth_ > 0 || c->destroyed_) return;
    GameObject* go = c->gameObject_;
    // A callback may destroy this very component or its object at once; hold their lives to see it.
    auto life = c->life();
    auto goLife = go->life();
    bool active = go->activeInHierarchy();
    if (active && !c->awoken_) {
        // Set before the call, so a nested Refresh does not run Awake a second time.
        c->awoken_ = true;
        Guarded("Awake", [&] {
            c->EngineAwake();
            if (life->alive) c->DispatchAwake();
        });
    }
    if (!life->alive || !goLife->alive || c->destroyed_) return;
    // Asked afresh, since Awake may have switched the object or the component off.
    bool run = go->activeInHierarchy() && c->enabledSelf() && c->awoken_;
    if (run == c->running_) return;
    // Set before the callbacks, so a Refresh they cause sees the new state and does not repeat
    // them.
    c->running_ = run;
    detail::LookChanged();
    if (run) {
        // Makes the next RunStarts look through the unstarted list.
        startsPending_ = true;
        Guarded("OnEnable", [&] {
            c->EngineActivate(true);
            c->DispatchEnable();
        });
    } else {
        // Routines belong to the object's activity: disabling the behaviour alone leaves them running.
        if (auto* b = detail::ComponentCast<Behaviour>(c); b && !go->activeInHierarchy()) StopRoutinesOf(b);
        // The reverse of enabling: the component's own handler runs before the engine's side is
        // switched off.
        Guarded("OnDisable", [&] {
            c->DispatchDisable();
            c->EngineActivate(false);
        });
    }
}

void World::RefreshTree(GameObject* go) {
    if (loadDepth_ > 0) return;
    // Refs, not pointers: a callback may destroy any of these at once.
    ScratchStack<Ref<Component>>::Lease comps(refreshComponents_);
    for (auto& c : go->components_) comps->emplace_back(c.get());
    Ref<GameObject> self = go;
    for (auto& c : *comps)
        if (c) Refresh(c.get());
    if (!self) return;
    ScratchStack<Ref<Transform>>::Lease kids(refreshChildren_);
    kids->assign(go->transform_->children_.begin(), go->transform_->children_.end());
    for (auto& k : *kids) {
        if (!self) return;
        // A child that a callback moved elsewhere is no longer this object's to refresh.
        if (k && k->parent_ == go->transform_) RefreshTree(k->gameObject());
    }
}

// --- destruction ------------------------------------------------------------------------------

void World::Subtree(GameObject* go, std::vector<GameObject*>& out) const {
    out.push_back(go);
    for (Transform* k : go->transform_->children_) Subtree(k->gameObject(), out);
}

void World::Destroy(Object* object, float delaySeconds) {
    // A second Destroy, or one on a part of a tree already marked, changes nothing.
    if (!IsAlive(object) || object->IsDestroyPending()) return;
    if (detail::ComponentCast<Transform>(object)) {
        Debug::LogError("Destroying a transform is not allowed; destroy its object instead");
        return;
    }
    if (delaySeconds > 0) {
        // Not marked as pending yet, so an earlier Destroy can still take it first.
        delayedDestroys_.push_back({Ref<Object>(object), Time::timeAsDouble() + delaySeconds});
        return;
    }
    if (auto* go = detail::ComponentCast<GameObject>(object)) {
        // The whole tree is marked at once, components included, but only the top object is
        // queued; DestroyNow takes the rest along.
        std::vector<GameObject*> tree;
        Subtree(go, tree);
        for (GameObject* g : tree) {
            g->life()->destroyPending = true;
            for (auto& c : g->components_) c->life()->destroyPending = true;
        }
    } else {
        object->life()->destroyPending = true;
    }
    destroyQueue_.push_back(Ref<Object>(object));
}

void World::DestroyImmediate(Object* object) {
    if (!IsAlive(object)) return;
    if (auto* go = detail::ComponentCast<GameObject>(object)) {
        DestroyNow(go);
    } else if (auto* c = detail::ComponentCast<Component>(object)) {
        if (detail::ComponentCast<Transform>(c)) return;
        DestroyComponentNow(c);
    }
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    detail::HierarchyChanged();
    GameObject* go = c->gameObject_;
    if (c->running_) {
        c->running_ = false;
        detail::LookChanged();
        if (auto* b = detail::ComponentCast<Behaviour>(c)) StopRoutinesOf(b);
        Guarded("OnDisable", [&] {
            c->DispatchDisable();
            c->EngineActivate(false);
        });
    }
    c->destroyed_ = true;
    if (auto* b = detail::ComponentCast<Behaviour>(c)) {
        // OnDisable may have started routines after the first stop.
        StopRoutinesOf(b);
        CancelInvokesOf(b);
    }
    Guarded("OnDestroy", [&] {
        // OnDestroy pairs with Awake: a component that never awoke gets only EngineDestroy.
        if (c->awoken_) c->DispatchDestroy();
        c->EngineDestroy();
    });
    if (auto* b = detail::ComponentCast<Behaviour>(c)) Unregister(b);
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Held until the list no longer has it, so its destructor runs when the list is already in
        // order.
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
        go->ComponentsChanged();
    }
    detail::HierarchyChanged();  // anything found during its callbacks is gone now
}

void World::DestroyNow(GameObject* go) {
    if (!IsAlive(go)) return;
    detail::HierarchyChanged();
    // Works in stages: mark the tree, deactivate it, run OnDestroy throughout, unlink it from its
    // parent, then free it. A callback can destroy part of the tree early, hence the Refs beside
    // the pointers.
    std::vector<GameObject*> tree;
    Subtree(go, tree);
    std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
    for (auto& r : refs) {
        if (!r) continue;
        r->life()->destroyPending = true;
        for (auto& c : r->components_) c->life()->destroyPending = true;
    }
    // Deactivate first, so OnDisable and the engine's exit hooks run while everything is intact.
    if (go->activeInHierarchy()) {
        go->activeSelf_ = false;
        RefreshTree(go);
    }
    for (auto& r : refs) {
        if (!r) continue;
        std::vector<Component*> comps;
        for (auto& c : r->components_) comps.push_back(c.get());
        for (Component* c : comps) {
            if (!IsAlive(c) || c->destroyed_) continue;
            c->destroyed_ = true;
            if (auto* b = detail::ComponentCast<Behaviour>(c)) {
                StopRoutinesOf(b);
                CancelInvokesOf(b);
                Unregister(b);
            }
            Guarded("OnDestroy", [&] {
                if (c->awoken_) c->DispatchDestroy();
                c->EngineDestroy();
            });
        }
    }
    // A nested destroy in a callback may already have freed the object.
    if (!IsAlive(go)) return;
    Transform* t = go->transform_;
    if (t->parent_) {
        auto& list = t->parent_->children_;
        auto it = std::find(list.begin(), list.end(), t);
        if (it != list.end()) list.erase(it);
        t->parent_ = nullptr;
    } else {
        RemoveRoot(t);
    }
    // Free children before parents; any object OnDestroy parented below meanwhile goes too.
    tree.clear();
    Subtree(go, tree);
    // Subtree lists parents first, so a chain A, B, C with C at the bottom is freed as C, B, A.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* g = *it;
        // Components added after their object had its turn are unregistered here, or the registry
        // would point at freed memory.
        for (auto& c : g->components_)
            if (!c->destroyed_) {
                c->destroyed_ = true;
                if (auto* b = detail::ComponentCast<Behaviour>(c.get())) Unregister(b);
            }
        owned_.erase(g);
    }
    detail::HierarchyChanged();  // anything found during their callbacks is gone now
}

void World::Clear(bool all) {
    clearing_ = true;
    // The top-level objects as they stand now: one made by an OnDestroy below is not destroyed here.
    std::vector<Transform*> snapshot = roots_;
    // Top-level objects marked by DontDestroyOnLoad survive unless `all` is set.
    for (Transform* r : snapshot)
        if (IsAlive(r) && (all || !r->gameObject()->dontDestroy_)) DestroyNow(r->gameObject());
    if (all) {
        // Templates and anything left over.
        std::vector<GameObject*> rest;
        // Templates are not in roots_, so only owned_ still finds them. They are gathered first
        // because DestroyNow erases from owned_, which would upset this walk.
        for (auto& [k, v] : owned_)
            if (!v->transform_->parent_) rest.push_back(v.get());
        for (GameObject* g : rest)
            if (IsAlive(g)) DestroyNow(g);
        routines_.clear();
        invokes_.clear();
        destroyQueue_.clear();
        delayedDestroys_.clear();
    }
    CompactRegistry();
    clearing_ = false;
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The mark goes on the topmost object, since Clear looks for it only on roots.
    go->transform_->root()->gameObject()->dontDestroy_ = true;
}

void World::RunDelayedDestroys() {
    double now = Time::timeAsDouble();
    // Due objects are gathered first, then queued through Destroy; the freeing waits for
    // FlushDestroys. Entries whose target has died are dropped.
    std::vector<Delayed> due;
    std::erase_if(delayedDestroys_, [&](const Delayed& d) {
        if (!d.target) return true;
        // The margin lets a time summed from many frames count as reached when it falls a hair
        // short.
        if (d.due <= now + kTimeEpsilon) {
            due.push_back(d);
            return true;
        }
        return false;
    });
    for (auto& d : due)
        if (d.target) Destroy(d.target.get(), 0);
}

void World::FlushDestroys() {
    // Destroying may queue more (OnDestroy destroying another object): run until nothing is left.
    while (!destroyQueue_.empty()) {
        auto batch = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : batch) {
            Object* o = r.get();
            // Empty when an earlier entry took it along, such as a component whose object went
            // first.
            if (!o) continue;
            if (auto* go = detail::ComponentCast<GameObject>(o)) DestroyNow(go);
            else if (auto* c = detail::ComponentCast<Component>(o)) DestroyComponentNow(c);
        }
    }
    CompactRegistry();
}

void World::Register(Behaviour* b) {
    // Each behaviour remembers its slots, so Unregister can clear them without a search.
    b->registryIndex_ = behaviours_.size();
    behaviours_.push_back(b);
    std::uint32_t phases = b->EnginePhases();
    auto add = [&](int list) {
        b->listIndex_[list] = lists_[list].size();
        lists_[list].push_back(b);
    };
    if (!b->started_) add(kUnstarted);
    if (phases & detail::kFixedUpdatePhase) add(kFixedUpdate);
    if (phases & detail::kUpdatePhase) add(kUpdate);
    if (phases & detail::kLateUpdatePhase) add(kLateUpdate);
}

void World::Unregister(Behaviour* b) {
    if (b->registryIndex_ == kNoIndex) return;
    // Nulled rather than erased: erasing would shift the later entries away from their remembered
    // indexes, even under a walk in progress.
    behaviours_[b->registryIndex_] = nullptr;
    b->registryIndex_ = kNoIndex;
    for (int list = 0; list < kLists; ++list)
        if (b->listIndex_[list] != kNoIndex) {
            lists_[list][b->listIndex_[list]] = nullptr;
            b->listIndex_[list] = kNoIndex;
        }
    registryDirty_ = true;
}

void World::CompactRegistry() {
    // Closing the gaps renumbers what follows: [A, null, B] becomes [A, B] and B's index goes from
    // 2 to 1. That must wait while ForEachIn is walking.
    if (!registryDirty_ || iterating_ > 0) return;
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registryIndex_ = i;
    for (int list = 0; list < kLists; ++list) {
        std::erase(lists_[list], nullptr);
        for (std::size_t i = 0; i < lists_[list].size(); ++i) lists_[list][i]->listIndex_[list] = i;
    }
    registryDirty_ = false;
    std::erase_if(routines_, [](auto& s) { return !s->running; });
}

// --- instantiation ----------------------------------------------------------------------------

GameObject* World::CloneTree(const GameObject& src, CloneMap& map, std::vector<Component*>& made) {
    // Copies one object and, by recursion, those below it. Nothing is registered or awoken yet;
    // `map` pairs originals with copies, and `made` lists the new components for Instantiate.
    auto holder = std::unique_ptr<GameObject>(new GameObject(*this, src.name));
    GameObject* go = holder.get();
    owned_.emplace(go, std::move(holder));
    go->tag = src.tag;
    go->layer = src.layer;
    go->activeSelf_ = src.activeSelf_;
    map.Add(&src, go);
    for (auto& c : src.components_) {
        if (c->destroyed_) continue;
        std::unique_ptr<Component> copy = c->Clone();
        copy->gameObject_ = go;
        map.Add(c.get(), copy.get());
        made.push_back(copy.get());
        if (c.get() == src.transform_) go->transform_ = static_cast<Transform*>(copy.get());
        go->components_.push_back(std::move(copy));
    }
    go->ComponentsChanged();
    // A second pass, as the new transform is known only once its own copy has been made.
    for (auto& c : go->components_) c->transform_ = go->transform_;
    for (Transform* k : src.transform_->children_) {
        GameObject* child = CloneTree(*k->gameObject(), map, made);
        // Linked directly: SetParent would work out poses and could run callbacks on a half-built
        // tree.
        child->transform_->parent_ = go->transform_;
        go->transform_->children_.push_back(child->transform_);
    }
    return go;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent, const Vector3* position,
                               const float* angle) {
    CloneMap map;
    std::vector<Component*> made;
    GameObject* root = CloneTree(original, map, made);
    detail::HierarchyChanged();
    root->name = original.name + "(Clone)";
    // Run once the whole tree is copied, so that the map already holds each part a component may
    // refer to.
    for (Component* c : made) Guarded("OnCloned", [&] { c->OnCloned(map); });
    Transform* t = root->transform_;
    if (parent) {
        t->parent_ = parent;
        parent->children_.push_back(t);
        t->InvalidateWorld();  // anything worked out while it had no parent no longer holds
    } else {
        AddRoot(t);
    }
    // A world pose, set after parenting and before RefreshTree, so Awake already sees it.
    if (position) t->SetPosition(*position);
    if (angle) t->SetAngle(*angle);
    // The whole copy is registered before RefreshTree runs its first Awake.
    for (Component* c : made)
        if (auto* b = detail::ComponentCast<Behaviour>(c)) Register(b);
    RefreshTree(root);
    return root;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
    // Without a position the copy keeps the original's local pose under the new parent.
    return World::Current().Instantiate(original, parent, nullptr, nullptr);
}
GameObject* Instantiate(const GameObject& original, Vector3 position, float angle, Transform* parent) {
    // Position and angle are in world terms even when a parent is given.
    return World::Current().Instantiate(original, parent, &position, &angle);
}

// --- searches ---------------------------------------------------------------------------------

void World::Walk(bool includeInactive, const std::function<bool(GameObject*)>& visit) const {
    WalkObjects(includeInactive, visit);
}

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        // "HUD/Bar/Fill" looks for Bar/Fill under each root named HUD; a root where it is missing
        // or inactive is passed over for the next.
        for (Transform* r : roots_) {
            if (r->gameObject()->name != head) continue;
            Transform* t = r->Find(path.substr(slash + 1));
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    WalkObjects(false, [&](GameObject* go) {
        if (go->name == nameOrPath) found = go;
        return found == nullptr;
    });
    return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    WalkObjects(false, [&](GameObject* go) {
        if (go->tag == tag) found = go;
        return found == nullptr;
    });
    return found;
}

// --- per-frame phases -------------------------------------------------------------------------

template <class F>
void World::ForEachIn(std::vector<Behaviour*>& list, F&& fn) {
    // While a phase walks the registry by index, compacting it would shift behaviours past the walk
    // (a scene load inside Update does that); freed entries stay null until the end of the frame.
    ++iterating_;
    // Lowers the depth on the way out even when an exception leaves the walk.
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{iterating_};
    // Fixed at the start: a behaviour added during the walk waits for the next one. Walking by
    // index also survives the list being reallocated.
    std::size_t n = list.size();
    for (std::size_t i = 0; i < n && i < list.size(); ++i) {
        Behaviour* b = list[i];
        if (b && b->running_) fn(*b);
    }
}

void World::ForEachRunningBehaviour(const std::function<void(Behaviour&)>& fn) { ForEachBehaviour(fn); }

void World::RunStarts() {
    // Only a behaviour that began running since the last look can be waiting for its Start: one that
    // starts running during this walk sets the flag again for the next call.
    if (!startsPending_) return;
    startsPending_ = false;
    ForEachIn(lists_[kUnstarted], [this](Behaviour& b) {
        if (b.started_) return;
        // Marked and taken off the list before the call, so Start is not run again if it leads
        // back into RunStarts.
        b.started_ = true;
        lists_[kUnstarted][b.listIndex_[kUnstarted]] = nullptr;  // compacted with the registry
        b.listIndex_[kUnstarted] = kNoIndex;
        registryDirty_ = true;
        Guarded("Start", [&] { b.Start(); });
    });
}

void World::RunFixedUpdate() {
    ForEachIn(lists_[kFixedUpdate], [](Behaviour& b) {
        // It began running after the last RunStarts, and its Start must come first.
        if (!b.started_) return;
        Guarded("FixedUpdate", [&] { b.FixedUpdate(); });
    });
}

void World::RunUpdate() {
    ForEachIn(lists_[kUpdate], [](Behaviour& b) {
        if (!b.started_) return;
        Guarded("Update", [&] { b.Update(); });
    });
}

void World::RunLateUpdate() {
    ForEachIn(lists_[kLateUpdate], [](Behaviour& b) {
        if (!b.started_) return;
        Guarded("LateUpdate", [&] { b.LateUpdate(); });
    });
}

void World::BroadcastPause(bool paused) {
    ForEachBehaviour([paused](Behaviour& b) { Guarded("OnApplicationPause", [&] { b.OnApplicationPause(paused); }); });
}

void World::BroadcastQuit() {
    // Every behaviour hears it, whether or not it is running.
    std::vector<Ref<Behaviour>> all(behaviours_.begin(), behaviours_.end());
    // Refs, because a handler may destroy behaviours still to come. One that never awoke is passed
    // over.
    for (auto& r : all)
        if (r && r->awoken_) Guarded("OnApplicationQuit", [&] { r->OnApplicationQuit(); });
}

}  // namespace engine
