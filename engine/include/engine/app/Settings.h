#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The program's settings: a flat JSON object read from the settings file, each key overridable by an
// environment variable ZORBEL_<KEY> (key upper-cased, dots and dashes as underscores). Values that are
// secrets are never logged.
class Settings {
public:
    // Reads the file: false, with the reason in `error` and nothing changed, for a file that is
    // missing, unreadable, not a flat JSON object of strings, numbers and booleans, or nested too deep.
    // A name not in `known` (every name the program reads) is warned about by name: a typo would
    // otherwise pass unseen. Only a regular file of at most kMaxFileBytes is read.
    static constexpr std::size_t kMaxFileBytes = 1u << 20;
    static bool Load(const std::string& path, std::string& error, std::span<const std::string_view> known);
    static void Set(std::string_view key, std::string value);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static double GetNumber(std::string_view key, double fallback);
    static bool GetBool(std::string_view key, bool fallback);
    static bool Has(std::string_view key);
    static void Clear();
};

}  // namespace engine
