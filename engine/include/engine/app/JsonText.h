#pragma once
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Parses JSON text from outside (settings, content) with a bound on nesting, checked before anything
// is built, so a file nested a hundred thousand levels deep is refused instead of exhausting the stack.
// False with the reason in `error`.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error, int maxDepth = 64);

// The whole file as text; false with the reason (missing, a folder, unreadable) in `error`. Only a
// regular file of at most `maxBytes` is read: a device (/dev/zero) or a pipe never ends.
constexpr std::size_t kMaxTextFile = 64u << 20;
bool ReadTextFile(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes = kMaxTextFile);

// A JSON file read (ReadTextFile) and parsed (ParseJsonText). `json` is null when either failed, with
// the reason in `error`; `unreadable` tells a file that could not be read from text that is no JSON,
// so each loader words the first case its own way.
struct JsonFile {
    std::shared_ptr<const nlohmann::json> json;
    std::string error;
    bool unreadable = false;
    // While the reads are shared (SharedJsonReads), one slot per file in which a loader may keep
    // what it built from the file for the file's next loader; null otherwise. Main thread only.
    std::shared_ptr<std::shared_ptr<const void>> built;
};
JsonFile ReadJsonFile(const std::string& path, int maxDepth = 64);

// While the reads are shared, the slot of a file that is not JSON (a sound) in which its first loader
// keeps what it made from it for the file's next loader; null otherwise. Main thread only.
std::shared_ptr<std::shared_ptr<const void>> SharedFileSlot(const std::string& path);

// While one is alive, ReadJsonFile reads and parses each file once and answers every later call for
// it with that outcome (a failure too), and SharedFileSlot answers one slot per file: at start-up the
// content check and the loaders after it share one read and one parse of every file. Held across
// start-up only; with none alive every call sees the file as it is now. Nested ones share the files
// until the outermost ends.
class SharedJsonReads {
public:
    SharedJsonReads();
    ~SharedJsonReads();
    SharedJsonReads(const SharedJsonReads&) = delete;
    SharedJsonReads& operator=(const SharedJsonReads&) = delete;
};

}  // namespace engine
