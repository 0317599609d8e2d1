/*
 * Keeps settings as strings in one map guarded by a mutex. Load() merges a JSON file into it and
 * Set() writes a single key, the later write winning. The getters go through Lookup(), which asks
 * the environment before the map, so an environment variable overrides both. Numbers and booleans
 * are converted at each read, and text that does not convert gives the caller's fallback.
 */
#include "engine/app/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/app/JsonText.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {
std::mutex m;
std::map<std::string, std::string, std::less<>>& Values() {
    static std::map<std::string, std::string, std::less<>> v;
    return v;
}
std::string EnvName(std::string_view key) {
    std::string n = "ZORBEL_";
    // "audio.master-volume" becomes ZORBEL_AUDIO_MASTER_VOLUME. Keys that differ only in case, or
    // in '.' against '-' or '_', share one variable. The unsigned char cast is needed because
    // toupper is undefined for negative values.
    for (char c : key) n += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
}
bool Lookup(std::string_view key, std::string& out) {
    // A variable that is set but empty still counts as found, so GetString() returns "" and not
    // the fallback.
    if (const char* env = std::getenv(EnvName(key).c_str())) {
        out = env;
        return true;
    }
    std::lock_guard lock(m);
    auto it = Values().find(key);
    if (it == Values().end()) return false;
    out = it->second;
    return true;
}
}  // namespace

bool Settings::Load(const std::string& path, std::string& error, std::span<const std::string_view> known) {
    std::string text, why;
    if (!ReadTextFile(path, text, why, kMaxFileBytes)) {
        error = "the settings file " + path + ": " + why;
        return false;
    }
    nlohmann::json j;
    if (!ParseJsonText(text, j, why, 8)) {
        error = "the settings file " + path + " is " + why;
        return false;
    }
    if (!j.is_object()) {
        error = "the settings file " + path + " is not a JSON object";
        return false;
    }
    // Gathered apart from the live map, so a bad entry halfway through leaves the current settings
    // untouched.
    std::map<std::string, std::string, std::less<>> read;
    for (auto& [k, v] : j.items()) {
        if (v.is_structured() || v.is_null()) {
            error = "the settings file " + path + ": setting '" + k + "' must be a string, number or boolean";
            return false;
        }
        // dump() writes 0.5 as "0.5" and true as "true", forms that GetNumber() and GetBool() read
        // back.
        read[k] = v.is_string() ? v.get<std::string>() : v.dump();
    }
    for (auto& [k, v] : read)
        if (std::find(known.begin(), known.end(), k) == known.end())
            Debug::LogWarning("Settings: unknown setting '" + k + "' in " + path + " is ignored");
    std::lock_guard lock(m);
    for (auto& [k, v] : read) Values()[k] = std::move(v);
    return true;
}

void Settings::Set(std::string_view key, std::string value) {
    std::lock_guard lock(m);
    Values()[std::string(key)] = std::move(value);
}

std::string Settings::GetString(std::string_view key, std::string_view fallback) {
    std::string v;
    return Lookup(key, v) ? v : std::string(fallback);
}

double Settings::GetNumber(std::string_view key, double fallback) {
    std::string v;
    if (!Lookup(key, v)) return fallback;
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // The whole text must be a number: "12px" stops at 'p' and "" consumes nothing, so both give
    // the fallback.
    return end && *end == '\0' && end != v.c_str() ? d : fallback;
}

bool Settings::GetBool(std::string_view key, bool fallback) {
    std::string v;
    if (!Lookup(key, v)) return fallback;
    // The match is exact: "TRUE" or "yes" falls through to the fallback.
    if (v == "true" || v == "1") return true;
    if (v == "false" || v == "0") return false;
    return fallback;
}

bool Settings::Has(std::string_view key) {
    std::string v;
    return Lookup(key, v);
}

void Settings::Clear() {
    std::lock_guard lock(m);
    Values().clear();
}

}  // namespace engine
