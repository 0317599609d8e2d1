/*
 * Turns a type's mangled name into a readable one; the demangler allocates its result with malloc,
 * hence the free deleter, and on failure the raw name is returned.
 */
#include "engine/assets/Asset.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string TypeName(const std::type_index& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace engine
