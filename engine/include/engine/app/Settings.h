#pragma once
#include <string>
#include <string_view>

namespace engine {

// The program's settings: a flat JSON object read from the settings file, each key overridable by an
// environment variable ZORBEL_<KEY> (key upper-cased, dots and dashes as underscores). Values that are
// secrets are never logged.
class Settings {
public:
    // Reads the file; a missing file leaves the defaults. Returns false (and logs) for an unreadable one.
    static bool Load(const std::string& path);
    static void Set(std::string_view key, std::string value);
    static std::string GetString(std::string_view key, std::string_view fallback = {});
    static double GetNumber(std::string_view key, double fallback);
    static bool GetBool(std::string_view key, bool fallback);
    static bool Has(std::string_view key);
    static void Clear();
};

}  // namespace engine
