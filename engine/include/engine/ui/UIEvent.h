#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Barrier.h"

namespace engine {

// A control's event (a button's click, a slider's change). Two kinds of listener:
// persistent ones are wired by the scene when it is built and stay for the control's life;
// runtime ones are added and removed by code, and RemoveAllListeners drops only those.
// Persistent listeners run first, then runtime ones, each in the order added, behind the barrier.
template <class... Args>
class UIEvent {
public:
    using Fn = std::function<void(Args...)>;
    using Id = std::uint64_t;

    UIEvent() = default;
    // A copied control keeps the scene's wiring but none of the listeners code added at run time.
    UIEvent(const UIEvent& o) : persistent_(o.persistent_), lastId_(o.lastId_) {}
    UIEvent& operator=(const UIEvent& o) {
        if (this != &o) {
            persistent_ = o.persistent_;
            RemoveAllListeners();
            lastId_ = o.lastId_;
        }
        return *this;
    }

    Id AddListener(Fn fn) { return Add(runtime_, std::move(fn)); }
    void RemoveListener(Id id) {
        for (auto it = runtime_.begin(); it != runtime_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                runtime_.erase(it);
                return;
            }
    }
    void RemoveAllListeners() {
        for (auto& s : runtime_) s->removed = true;
        runtime_.clear();
    }
    Id AddPersistentListener(Fn fn) { return Add(persistent_, std::move(fn)); }
    int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
    int GetRuntimeListenerCount() const { return static_cast<int>(runtime_.size()); }

    // Listeners added during a call wait for the next one; one removed during a call is skipped.
    void Invoke(Args... args) const {
        auto snapshot = persistent_;
        snapshot.insert(snapshot.end(), runtime_.begin(), runtime_.end());
        for (auto& s : snapshot) {
            if (s->removed) continue;
            Guarded("UI event listener", [&] { s->fn(args...); });
        }
    }

private:
    struct Slot {
        Id id;
        Fn fn;
        bool removed;
    };
    Id Add(std::vector<std::shared_ptr<Slot>>& list, Fn fn) {
        Id id = ++lastId_;
        list.push_back(std::make_shared<Slot>(Slot{id, std::move(fn), false}));
        return id;
    }
    std::vector<std::shared_ptr<Slot>> persistent_;
    std::vector<std::shared_ptr<Slot>> runtime_;
    Id lastId_ = 0;
};

}  // namespace engine
