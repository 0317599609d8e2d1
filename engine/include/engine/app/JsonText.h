#pragma once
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

}  // namespace engine
