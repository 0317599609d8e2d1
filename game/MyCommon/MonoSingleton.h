#pragma once
#include <cstdint>
#include <string>

#include "engine/Engine.h"

namespace Common {

// Base of the game's managers: one instance per class, reached through Instance(), either placed in
// the scene or created on first access under "ManagerRoot_MonoSingleton". Init() runs once for the
// instance that registers. Each manager names its full name (namespace included) with FullName().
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
    instance_ = engine::FindObjectOfType<T>();
    if (T* found = instance_.get()) {
        found->Init();
        return found;
    }
    engine::GameObject* go = engine::GameObject::Create(std::string(T::FullName()) + "Script");
    // Adding the component wakes it, which registers it and runs Init.
    T* made = go->AddComponent<T>();
    bool woke = made->isAwake();
    instance_ = made;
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
    if (instance_) return;  // a duplicate: left alone, never set up
    instance_ = static_cast<T*>(this);
    Init();
}

}  // namespace Common
