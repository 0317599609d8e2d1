#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ScratchStack.h"

namespace engine {

// The scene: owns every object, keeps the order of the top-level objects and runs the per-object
// phases of a frame. One world belongs to the running Runtime.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    GameObject* CreateObject(std::string name, bool prefab = false);
    const std::vector<Transform*>& roots() const { return roots_; }

    // Building a scene: wake-ups are held while loading and run at the end, in hierarchy order
    // (pre-order over the top-level objects), so a scene's objects wake in the order it lists them.
    void BeginLoad();
    void EndLoad();
    bool loading() const { return loadDepth_ > 0; }

    void Destroy(Object* object, float delaySeconds = 0);
    void DestroyImmediate(Object* object);
    // Destroys every object of the scene (those kept across scene changes too when `all`).
    void Clear(bool all);
    // True while Clear destroys the scene. An object that an OnDestroy makes meanwhile under a dying
    // object goes with it, but one made at the top of the scene is past the clear's list and lives on
    // into the next scene (a full clear takes it with the leftovers); so code run by those destructions
    // asks this first and makes nothing (a manager made on first use answers null then).
    bool clearing() const { return clearing_; }
    void DontDestroyOnLoad(GameObject* go);

    GameObject* Instantiate(const GameObject& original, Transform* parent, const Vector3* position,
                            const float* angle);

    // Active objects only unless `includeInactive`; hierarchy order. Templates are never found.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        WalkObjects(includeInactive, [&](GameObject* go) {
            found = go->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        WalkObjects(includeInactive, [&](GameObject* go) {
            for (auto& c : go->components_)
                if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyed_) out.push_back(t);
            return true;
        });
        return out;
    }
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // Visits scene objects in hierarchy order while `visit` returns true.
    void Walk(bool includeInactive, const std::function<bool(GameObject*)>& visit) const;
    // The same walk with the visitor inlined: searches run it every frame.
    template <class F>
    void WalkObjects(bool includeInactive, F&& visit) const {
        for (Transform* r : roots_)
            if (!WalkFrom(r, includeInactive, visit)) return;
    }
    std::size_t objectCount() const { return owned_.size(); }

    // Frame phases, called by the runtime in its fixed order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines();
    void RunInvokes();
    void RunLateUpdate();
    void RunEndOfFrameRoutines();
    void RunDelayedDestroys();
    void FlushDestroys();
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    // Every behaviour that is running, in registration order (for engine modules).
    void ForEachRunningBehaviour(const std::function<void(Behaviour&)>& fn);

    // Internals shared with GameObject, Transform and Behaviour.
    void OnAttached(Component* c);
    void RefreshTree(GameObject* go);
    void Refresh(Component* c);
    CoroutineHandle StartRoutine(Behaviour* owner, Coroutine routine);
    void StopRoutine(const CoroutineHandle& h);
    void StopRoutinesOf(const Behaviour* owner);
    void AddInvoke(Behaviour* owner, std::function<void()> fn, double first, double period, bool repeat);
    void CancelInvokesOf(const Behaviour* owner);
    bool HasInvokes(const Behaviour* owner) const;
    void AddRoot(Transform* t, int index = -1);
    void RemoveRoot(Transform* t);

private:
    struct Invoke {
        Ref<Behaviour> owner;
        std::function<void()> fn;
        double due;
        double period;
        bool repeat;
        std::int64_t afterFrame;
        bool cancelled = false;
    };
    struct Delayed {
        Ref<Object> target;
        double due;
    };
    template <class F>
    static bool WalkFrom(Transform* t, bool includeInactive, F& visit) {
        GameObject* go = t->gameObject();
        if (!includeInactive && !go->activeSelf_) return true;
        if (!visit(go)) return false;
        for (Transform* k : t->children_)
            if (!WalkFrom(k, includeInactive, visit)) return false;
        return true;
    }
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Subtree(GameObject* go, std::vector<GameObject*>& out) const;
    GameObject* CloneTree(const GameObject& src, CloneMap& map, std::vector<Component*>& made);
    void ResumeRoutine(const std::shared_ptr<detail::RoutineState>& s);
    void RunRoutinesOfKind(bool endOfFrame);
    void CompactRegistry();
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    template <class F>
    void ForEachIn(std::vector<Behaviour*>& list, F&& fn);
    template <class F>
    void ForEachBehaviour(F&& fn) {
        ForEachIn(behaviours_, std::forward<F>(fn));
    }

    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> owned_;
    std::vector<Transform*> roots_;
    std::vector<Behaviour*> behaviours_;
    // In registration order too: the behaviours not started yet, and those whose class replaces
    // FixedUpdate, Update and LateUpdate (Behaviour::listIndex_ in this order).
    enum { kUnstarted, kFixedUpdate, kUpdate, kLateUpdate, kLists };
    std::vector<Behaviour*> lists_[kLists];
    bool registryDirty_ = false;
    // Something started running since the last look for behaviours to start.
    bool startsPending_ = false;
    std::vector<std::shared_ptr<detail::RoutineState>> routines_;
    int routinePasses_ = 0;  // routine passes under way (a routine may run another frame's pass)
    // At least the routines suspended waiting for the end of the frame since its last pass.
    int endOfFrameWaits_ = 0;
    std::vector<Invoke> invokes_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Delayed> delayedDestroys_;
    int loadDepth_ = 0;
    // What a refresh of a tree walks, per depth (a callback may switch another tree), kept for its room.
    ScratchStack<Ref<Component>> refreshComponents_;
    ScratchStack<Ref<Transform>> refreshChildren_;
    int iterating_ = 0;  // phases walking the behaviour registry right now
    bool clearing_ = false;
};

// The engine's free functions, acting on the current world.
inline void Destroy(Object* o, float delaySeconds = 0) { World::Current().Destroy(o, delaySeconds); }
inline void DestroyImmediate(Object* o) { World::Current().DestroyImmediate(o); }
inline void DontDestroyOnLoad(GameObject* go) { World::Current().DontDestroyOnLoad(go); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}

// Deep copies of an object tree; an active copy wakes inside the call.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Vector3 position, float angle, Transform* parent = nullptr);
// Copies the component's object and returns the copy's matching component.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr) {
    const auto& comps = original.gameObject()->components();
    std::size_t index = 0;
    while (index < comps.size() && comps[index].get() != &original) ++index;
    GameObject* copy = Instantiate(*original.gameObject(), parent);
    return dynamic_cast<T*>(copy->components()[index].get());
}
template <class T>
T* Instantiate(const T& original, Vector3 position, float angle, Transform* parent = nullptr) {
    const auto& comps = original.gameObject()->components();
    std::size_t index = 0;
    while (index < comps.size() && comps[index].get() != &original) ++index;
    GameObject* copy = Instantiate(*original.gameObject(), position, angle, parent);
    return dynamic_cast<T*>(copy->components()[index].get());
}

}  // namespace engine
