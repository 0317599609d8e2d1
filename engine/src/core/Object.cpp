#include "engine/core/Object.h"

#include <atomic>
#include <memory_resource>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextId{1};

// Every life block comes from one pool, packed beside the others: a Ref's check then reads memory that
// the other objects' checks keep warm, not a block anywhere on the heap. Never destroyed: a Ref that a
// static holds may let go of its block at exit, after this file's statics are gone.
std::pmr::memory_resource* LifeBlocks() {
    static auto* pool = new std::pmr::synchronized_pool_resource();
    return pool;
}

std::shared_ptr<detail::Life> NewLife() {
    return std::allocate_shared<detail::Life>(std::pmr::polymorphic_allocator<detail::Life>(LifeBlocks()));
}
}  // namespace

Object::Object() : id_(nextId++), life_(NewLife()) {}
Object::Object(const Object& other) : name(other.name), id_(nextId++), life_(NewLife()) {}
Object::~Object() { life_->alive = false; }

}  // namespace engine
