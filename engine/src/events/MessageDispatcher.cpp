/*
 * Delivers named messages to listeners, at once or after a delay. SendMessage calls Deliver
 * directly or queues the message for Tick, which has to be called regularly for delayed ones to
 * arrive. Listeners and the queue live in one process-wide state without locking, so calls must
 * not overlap across threads.
 */
#include "engine/events/MessageDispatcher.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Barrier.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
struct Listener {
    std::uint64_t id;
    MessageDispatcher::Handler fn;
    // Tells a delivery already under way, which holds its own copy of the list, to skip this
    // listener.
    bool removed = false;
};
struct Pending {
    std::string name;
    std::any data;
    double due;
};
struct State {
    std::map<std::string, std::vector<std::shared_ptr<Listener>>, std::less<>> listeners;
    std::vector<Pending> pending;
    std::uint64_t lastId = 0;
};
State& S() {
    static State s;
    return s;
}
void Deliver(const std::string& name, const std::any& data) {
    auto it = S().listeners.find(name);
    if (it == S().listeners.end()) return;
    // Handlers may add or remove listeners. Those added now miss this message; those removed are
    // skipped through their flag.
    auto snapshot = it->second;
    for (auto& l : snapshot)
        if (!l->removed) Guarded("message " + name, [&] { l->fn(data); });
}
}  // namespace

std::uint64_t MessageDispatcher::AddListener(std::string_view name, Handler handler) {
    // Ids count up from 1 across all names, so 0 is never handed out by a normal count.
    auto id = ++S().lastId;
    S().listeners[std::string(name)].push_back(std::make_shared<Listener>(Listener{id, std::move(handler)}));
    return id;
}

void MessageDispatcher::RemoveListener(std::string_view name, std::uint64_t id) {
    auto it = S().listeners.find(name);
    if (it == S().listeners.end()) return;
    std::erase_if(it->second, [id](auto& l) {
        if (l->id != id) return false;
        l->removed = true;
        return true;
    });
}

void MessageDispatcher::RemoveAllListeners(std::string_view name) {
    auto it = S().listeners.find(name);
    if (it == S().listeners.end()) return;
    for (auto& l : it->second) l->removed = true;
    S().listeners.erase(it);
}

std::size_t MessageDispatcher::ListenerCount(std::string_view name) {
    auto it = S().listeners.find(name);
    return it == S().listeners.end() ? 0 : it->second.size();
}

void MessageDispatcher::SendMessage(std::string_view name, std::any data, float delaySeconds) {
    // With a zero or negative delay the handlers run before SendMessage returns.
    if (delaySeconds > 0) {
        S().pending.push_back({std::string(name), std::move(data), Time::timeAsDouble() + delaySeconds});
        return;
    }
    Deliver(std::string(name), data);
}

void MessageDispatcher::Tick() {
    double now = Time::timeAsDouble();
    // Due messages leave the queue before delivery, as handlers may queue more; those wait for a
    // later Tick. Delivery follows queueing order, not due time.
    std::vector<Pending> due;
    std::erase_if(S().pending, [&](Pending& p) {
        if (p.due > now + 1e-9) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (auto& p : due) Deliver(p.name, p.data);
}

// lastId is kept, so an id from before the reset can't match a later listener.
void MessageDispatcher::Reset() {
    S().listeners.clear();
    S().pending.clear();
}

}  // namespace engine
