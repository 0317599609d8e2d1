#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

namespace detail {
// Shared by an object and every Ref to it; cleared when the object is freed, so a Ref never
// outlives its target and never matches a newer object that happens to reuse the address.
struct Life {
    bool alive = true;
    bool destroyPending = false;
};
}  // namespace detail

class Object {
public:
    Object();
    Object(const Object& other);  // a copy is a new object: new id, new life
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::uint64_t GetInstanceID() const { return id_; }
    // True once Destroy was asked for and until the object is freed at the end of the frame.
    bool IsDestroyPending() const { return life_->destroyPending; }
    const std::shared_ptr<detail::Life>& life() const { return life_; }

    std::string name;

private:
    std::uint64_t id_;
    std::shared_ptr<detail::Life> life_;
};

// The way to hold an engine object across frames. Reads as null once the target is freed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT
    Ref(T* p) : ptr_(p) {   // NOLINT: a Ref is made from a live pointer
        if (p) life_ = static_cast<const Object*>(p)->life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()) {  // NOLINT
        if (ptr_) life_ = static_cast<const Object*>(ptr_)->life();
    }

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Life> life_;
};

// True for a live object (null and freed objects are not alive).
inline bool IsAlive(const Object* o) { return o != nullptr && o->life()->alive; }

}  // namespace engine
