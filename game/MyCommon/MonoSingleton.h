#pragma once
#include <cstdint>
#include <string>

#include "engine/Engine.h"

namespace Common {

// Base of the game's managers: one instance per class, reached through Instance(). Each manager names
// its full name (namespace included) with FullName(); Init() runs once for the instance that registers.
//
// Instance() answers the registered live one; else it adopts an active one of the scene (Init runs
// there and then; its wake-up, if still to come, does nothing); else it makes one on an object of its
// own under "ManagerRoot_MonoSingleton". Should the scene's own wake after that, it takes over and the
// made one is destroyed with its object: hold a manager in a Ref, never a pointer kept across frames.
// While the world clears a scene, and once the program quits, Instance() makes and adopts nothing and
// answers null unless a live one is registered.
template <class T>
class MonoSingleton : public engine::Behaviour {
public:
    static T* Instance();
    virtual void Init() {}

protected:
    // The wake-up handler. A manager may replace it with its own (and then registers only through
    // Instance()).
    void Awake() override;
    void OnApplicationQuit() override {
        isApplicationQuit_ = true;
        quitRun_ = engine::Runtime::generation();
    }

private:
    // The flag stays set for the rest of the run that heard the quit; a later runtime in the same
    // process (a test's) is a new launch of the game and starts without it.
    static bool QuitHeard() { return isApplicationQuit_ && quitRun_ == engine::Runtime::generation(); }

    static inline engine::Ref<T> instance_;
    // The registered instance is one Instance() made on its own object, not one placed in the scene.
    static inline bool instanceMade_ = false;
    static inline engine::Ref<engine::GameObject> managerRoot_;
    static inline bool isApplicationQuit_ = false;
    static inline std::uint64_t quitRun_ = 0;
};

template <class T>
T* MonoSingleton<T>::Instance() {
    if (T* live = instance_.get()) return live;
    // Nothing new is made while the program quits, whichever manager heard the notification.
    if ((QuitHeard() || engine::Application::isQuitting()) && engine::Application::isPlaying())
        return nullptr;
    if (!engine::World::HasCurrent()) return nullptr;
    // Teardown code asking while a scene is destroyed gets nothing: a manager found or made now would
    // outlive the load and stand in for the next scene's own.
    if (engine::World::Current().clearing()) return nullptr;
    instance_ = engine::FindObjectOfType<T>();
    instanceMade_ = false;
    if (T* found = instance_.get()) {
        found->Init();
        return found;
    }
    engine::GameObject* go = engine::GameObject::Create(std::string(T::FullName()) + "Script");
    // Adding the component wakes it, which registers it and runs Init.
    T* made = go->AddComponent<T>();
    bool woke = made->isAwake();
    instance_ = made;
    instanceMade_ = true;
    // Inside a scene build the engine holds wake-ups until the build ends; by then the manager is
    // registered and its wake-up would skip Init, so it runs here, once.
    if (!woke) made->Init();
    if (!managerRoot_) {
        managerRoot_ = engine::GameObject::Find("ManagerRoot_MonoSingleton");
        if (!managerRoot_) managerRoot_ = engine::GameObject::Create("ManagerRoot_MonoSingleton");
    }
    go->transform()->SetParent(managerRoot_->transform(), true);
    return made;
}

template <class T>
void MonoSingleton<T>::Awake() {
    if (T* live = instance_.get()) {
        if (live == this || !instanceMade_) return;  // a duplicate: left alone, never set up
        // The scene's own manager wakes after a first access made one in its place: it takes over, and the
        // made one goes with the object made for it, so the two never run side by side.
        engine::Destroy(live->gameObject());
    }
    instance_ = static_cast<T*>(this);
    instanceMade_ = false;
    Init();
}

}  // namespace Common
