/*
 * Gives each object its own id and life record; a copy takes over only the name, and destruction
 * marks the record dead.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextId{1};
}

Object::Object() : id_(nextId++), life_(std::make_shared<detail::Life>()) {}
Object::Object(const Object& other)
    : name(other.name), id_(nextId++), life_(std::make_shared<detail::Life>()) {}
Object::~Object() { life_->alive = false; }

}  // namespace engine
