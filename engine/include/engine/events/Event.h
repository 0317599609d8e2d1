#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Barrier.h"
#include "engine/core/ScratchStack.h"

namespace engine {

namespace detail {
inline ScratchStack<std::shared_ptr<void>>& EventSnapshots() {
    thread_local ScratchStack<std::shared_ptr<void>> lists;
    return lists;
}
}  // namespace detail

// A multicast callback list. Listeners run in subscription order, each behind the exception barrier.
// Subscribing or unsubscribing during a call is safe: a listener removed meanwhile is not called,
// one added meanwhile waits for the next call.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id Subscribe(Fn fn) {
        Id id = ++lastId_;
        slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(fn), false}));
        return id;
    }
    Id operator+=(Fn fn) { return Subscribe(std::move(fn)); }
    void Unsubscribe(Id id) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                slots_.erase(it);
                return;
            }
    }
    void Clear() {
        for (auto& s : slots_) s->removed = true;
        slots_.clear();
    }
    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }

    void Invoke(Args... args) const {
        // The call walks a copy (which outlives the event, should a listener end its owner) kept per
        // thread and depth with its room, so invoking allocates nothing.
        ScratchStack<std::shared_ptr<void>>::Lease snapshot(detail::EventSnapshots());
        snapshot->assign(slots_.begin(), slots_.end());
        for (auto& held : *snapshot) {
            auto* s = static_cast<Slot*>(held.get());
            if (s->removed) continue;
            Guarded("event listener", [&] { s->fn(args...); });
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Slot {
        Id id;
        Fn fn;
        bool removed;
    };
    std::vector<std::shared_ptr<Slot>> slots_;
    Id lastId_ = 0;
};

}  // namespace engine
