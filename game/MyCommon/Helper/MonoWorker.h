#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Engine.h"

namespace Common {

// The shared per-frame event. A handler is named by its pointer, so adding one twice makes it run
// twice a frame and removing it once leaves one call.
class MonoWorker : public engine::Behaviour {
    ZORBEL_COMPONENT(MonoWorker)
  public:
    using Handler = std::shared_ptr<const std::function<void()>>;
    static Handler MakeHandler(std::function<void()> fn) {
        return std::make_shared<const std::function<void()>>(std::move(fn));
    }

    MonoWorker() = default;
    MonoWorker(const MonoWorker& o) : Behaviour(o) {}  // no editor fields

    // Safe from any thread: the list is swapped whole, retried when another change got in first.
    void AddUpdateListener(const Handler& handle);
    void RemoveUpdateListener(const Handler& handle);
    std::size_t listenerCount() const;

    void Start() override;
    void Update() override;

  private:
    using List = std::vector<Handler>;
    std::atomic<std::shared_ptr<const List>> updateEvent{std::make_shared<const List>()};
};

}  // namespace Common
