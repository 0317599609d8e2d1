/*
 * Keeps the listeners in an immutable list behind an atomic pointer. Adding and removing copy the
 * list and swap the pointer, while Update walks the list it loaded, so no lock is needed.
 */
#include "MyCommon/Helper/MonoWorker.h"

#include <algorithm>

namespace Common {

void MonoWorker::AddUpdateListener(const Handler& handle) {
    // Update calls through each handler unchecked, so an empty one must not enter the list.
    if (!handle) return;
    auto current = updateEvent.load();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        next->push_back(handle);
        // A failed exchange reloads `current`, so the next round copies the newer list and loses
        // no other thread's change.
        if (updateEvent.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

void MonoWorker::RemoveUpdateListener(const Handler& handle) {
    auto current = updateEvent.load();
    for (;;) {
        // The latest addition goes first, as with a multicast delegate.
        auto it = std::find(current->rbegin(), current->rend(), handle);
        if (it == current->rend()) return;
        auto next = std::make_shared<List>(*current);
        // Turns the reverse position into a forward index: in a list of 3 with the match at index
        // 1, the distance to rend is 2, less 1 gives 1.
        next->erase(next->begin() + (std::distance(it, current->rend()) - 1));
        if (updateEvent.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next)))) return;
    }
}

std::size_t MonoWorker::listenerCount() const { return updateEvent.load()->size(); }

void MonoWorker::Start() { engine::DontDestroyOnLoad(gameObject()); }

void MonoWorker::Update() {
    // Listeners added or removed by a handler take effect from the next frame; this list stays
    // alive and unchanged during the loop.
    auto handlers = updateEvent.load();
    for (const Handler& h : *handlers) engine::Guarded("MonoWorker.updateEvent", [&] { (*h)(); });
}

}  // namespace Common
