#include "app/SharedLibrary.h"

#include <dlfcn.h>

namespace engine::detail {

std::string OpenSharedLibrary(const char* soname, std::initializer_list<LibrarySymbol> symbols) {
    void* handle = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* e = ::dlerror();
        return std::string("cannot load ") + soname + ": " + (e ? e : "unknown error");
    }
    for (const LibrarySymbol& s : symbols) {
        void* address = ::dlsym(handle, s.name);
        if (!address || s.size != sizeof address)
            return std::string("cannot load ") + soname + ": it has no function " + s.name;
        // A data pointer from dlsym into a function pointer: POSIX guarantees they have the same form.
        std::memcpy(s.pointer, &address, s.size);
    }
    return {};
}

}  // namespace engine::detail
