#pragma once
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
class Behaviour;
class Selectable;

namespace detail {
// The per-frame phases a behaviour takes part in, so each phase walks only the behaviours that
// replaced its callback (the UI module's control tick among them).
enum : std::uint32_t {
    kFixedUpdatePhase = 1,
    kUpdatePhase = 2,
    kLateUpdatePhase = 4,
    kUiTickPhase = 8,
    kAllPhases = 15
};

// Whether T still has Behaviour's own, empty callback. Where that cannot be told (an overload, a
// callback a derived class made private), the phase is kept.
template <class T, class Member>
constexpr bool KeepsDefault(Member) {
    return std::is_same_v<Member, void (Behaviour::*)()>;
}
template <class T>
constexpr std::uint32_t PhasesOf() {
    std::uint32_t phases = kAllPhases;
    if constexpr (requires { &T::FixedUpdate; })
        if (KeepsDefault<T>(&T::FixedUpdate)) phases &= ~kFixedUpdatePhase;
    if constexpr (requires { &T::Update; })
        if (KeepsDefault<T>(&T::Update)) phases &= ~kUpdatePhase;
    if constexpr (requires { &T::LateUpdate; })
        if (KeepsDefault<T>(&T::LateUpdate)) phases &= ~kLateUpdatePhase;
    if constexpr (requires { &T::Tick; })
        if (std::is_same_v<decltype(&T::Tick), void (Selectable::*)(float)>) phases &= ~kUiTickPhase;
    return phases;
}
}  // namespace detail

// Maps objects of a template tree to their copies while Instantiate runs, so a copied component can
// point its references at the copy's own objects.
class CloneMap {
public:
    void Add(const Object* from, Object* to) { map_[from] = to; }
    Object* Find(const Object* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }
    // A reference into the copied tree is moved to the copy; any other reference stays as it is.
    template <class T>
    void Remap(Ref<T>& ref) const {
        if (T* t = ref.get()) {
            if (Object* o = Find(t)) ref = dynamic_cast<T*>(o);
        }
    }
    template <class T>
    void Remap(std::vector<Ref<T>>& refs) const {
        for (auto& r : refs) Remap(r);
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

// Gives a component class its copy operation and tells the engine which per-frame callbacks it
// replaces; every concrete component names itself with it. (A class deriving from it without naming
// itself again is run in every phase.)
#define ZORBEL_COMPONENT(Type)                                                                  \
public:                                                                                         \
    std::unique_ptr<::engine::Component> Clone() const override {                              \
        return std::make_unique<Type>(*this);                                                   \
    }                                                                                           \
    std::uint32_t EnginePhases() const override {                                               \
        return typeid(*this) == typeid(Type) ? ::engine::detail::PhasesOf<Type>()               \
                                             : ::engine::detail::kAllPhases;                    \
    }                                                                                           \
                                                                                                \
private:

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o) {}  // a copy belongs to no object until attached
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const { return transform_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    virtual std::unique_ptr<Component> Clone() const = 0;
    // The per-frame phases (detail::k…Phase) whose callbacks this component's class replaces.
    virtual std::uint32_t EnginePhases() const { return detail::kAllPhases; }
    // After a copy: point references into the template's tree at the copy's objects.
    virtual void OnCloned(const CloneMap&) {}

    bool isAwake() const { return awoken_; }
    // Enabled and on an object active in the hierarchy, with OnEnable delivered.
    bool isRunning() const { return running_; }

    // Whether this component wants to run; a Behaviour answers its enabled flag.
    virtual bool enabledSelf() const { return true; }

protected:
    // Engine modules hook these; game code uses the Behaviour callbacks instead.
    virtual void EngineAwake() {}
    virtual void EngineActivate(bool /*running*/) {}
    virtual void EngineDestroy() {}
    // The Behaviour callbacks, dispatched through here so the world needs no casts.
    virtual void DispatchAwake() {}
    virtual void DispatchEnable() {}
    virtual void DispatchDisable() {}
    virtual void DispatchDestroy() {}

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    // Its object's transform, kept here so per-frame walks over components need not visit the object.
    Transform* transform_ = nullptr;
    bool awoken_ = false;
    bool running_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
