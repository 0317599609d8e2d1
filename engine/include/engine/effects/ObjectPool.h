#pragma once
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Barrier.h"
#include "engine/log/Debug.h"

namespace engine {

// Reuses elements instead of making and freeing them. Get hands out the most recently released idle
// element (or a new one from createFunc) and runs actionOnGet; Release runs actionOnRelease and keeps
// the element idle, or runs actionOnDestroy when maxSize idle elements are kept already.
// Callbacks run behind the exception barrier. Main thread only.
template <class T>
class ObjectPool {
public:
    using CreateFunc = std::function<T()>;
    using Action = std::function<void(T)>;

    explicit ObjectPool(CreateFunc createFunc, Action actionOnGet = {}, Action actionOnRelease = {},
                        Action actionOnDestroy = {}, bool collectionCheck = true, int defaultCapacity = 10,
                        int maxSize = 10000)
        : create_(std::move(createFunc)),
          onGet_(std::move(actionOnGet)),
          onRelease_(std::move(actionOnRelease)),
          onDestroy_(std::move(actionOnDestroy)),
          collectionCheck_(collectionCheck),
          maxSize_(maxSize) {
        if (!create_) Debug::LogError("ObjectPool: no createFunc; Get will hand out empty elements");
        if (maxSize_ <= 0) {
            Debug::LogError("ObjectPool: maxSize must be above 0, got " + std::to_string(maxSize) + "; using 1");
            maxSize_ = 1;
        }
        idle_.reserve(static_cast<std::size_t>(std::clamp(defaultCapacity, 0, maxSize_)));
    }
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    ~ObjectPool() { Clear(); }

    T Get() {
        T element{};
        if (idle_.empty()) {
            if (create_) Guarded("ObjectPool.createFunc", [&] { element = create_(); });
            ++countAll_;
        } else {
            element = std::move(idle_.back());
            idle_.pop_back();
        }
        if (onGet_) Guarded("ObjectPool.actionOnGet", [&] { onGet_(element); });
        return element;
    }

    void Release(T element) {
        if (collectionCheck_ && std::find(idle_.begin(), idle_.end(), element) != idle_.end()) {
            // Keeping it twice would hand one element to two users.
            Debug::LogError("ObjectPool: trying to release an object that has already been released to the pool");
            return;
        }
        if (onRelease_) Guarded("ObjectPool.actionOnRelease", [&] { onRelease_(element); });
        if (CountInactive() < maxSize_) {
            idle_.push_back(std::move(element));
        } else {
            --countAll_;
            if (onDestroy_) Guarded("ObjectPool.actionOnDestroy", [&] { onDestroy_(element); });
        }
    }

    // Destroys the idle elements; those handed out stay counted as active.
    void Clear() {
        auto idle = std::move(idle_);
        idle_.clear();
        countAll_ -= static_cast<int>(idle.size());
        if (onDestroy_)
            for (auto& e : idle) Guarded("ObjectPool.actionOnDestroy", [&] { onDestroy_(e); });
    }
    void Dispose() { Clear(); }

    int CountInactive() const { return static_cast<int>(idle_.size()); }
    int CountActive() const { return countAll_ - CountInactive(); }
    int CountAll() const { return countAll_; }

private:
    CreateFunc create_;
    Action onGet_, onRelease_, onDestroy_;
    bool collectionCheck_;
    int maxSize_;
    int countAll_ = 0;
    std::vector<T> idle_;
};

}  // namespace engine
