// Libraries that only some runs need (the window, sound, pictures, text, the network) are opened the first
// time something asks for them, not by the loader at start: a headless run never pays their start-up
// time or memory, nor that of the dozens of libraries each pulls in.
#pragma once
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <string>

namespace engine::detail {

// One function to look up: its name in the library and the function pointer that receives it.
struct LibrarySymbol {
    const char* name;
    void* pointer;      // the address of a function pointer
    std::size_t size;   // that pointer's size
};

// Opens `soname` (kept open for the rest of the run) and looks up every symbol. An empty string when all
// went well, else one line naming the library and what failed.
std::string OpenSharedLibrary(const char* soname, std::initializer_list<LibrarySymbol> symbols);

// A table of a library's functions, opened once on first use from whichever thread comes first.
template <class Table>
class LazyLibrary {
public:
    using Fill = std::string (*)(Table&);
    explicit LazyLibrary(Fill fill) : fill_(fill) {}
    // The table, or nullptr with the reason in `why` (when given) if the library cannot be opened.
    const Table* Load(std::string* why = nullptr) {
        std::call_once(once_, [this] { error_ = fill_(table_); });
        if (!error_.empty()) {
            if (why) *why = error_;
            return nullptr;
        }
        return &table_;
    }

private:
    Fill fill_;
    std::once_flag once_;
    Table table_{};
    std::string error_;
};

}  // namespace engine::detail

// A function pointer member declared with the library function's own type, and its lookup entry.
#define ZORBEL_LIBRARY_POINTER(prefix, name) decltype(&::prefix##name) name = nullptr;
#define ZORBEL_LIBRARY_SYMBOL(prefix, name) \
    ::engine::detail::LibrarySymbol{#prefix #name, &table.name, sizeof table.name},
