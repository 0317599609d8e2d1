#include "engine/store/Prefs.h"

#include <filesystem>
#include <memory>
#include <mutex>

#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/store/PrefsStore.h"

namespace engine {
namespace {

// Used when neither the settings file nor the environment names key material. Shipping builds set
// their own in the settings file.
constexpr std::string_view kDefaultKeyMaterial = "zorbel-local-prefs-key-1";

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<PrefsStore>& Slot() {
    static std::unique_ptr<PrefsStore> s;
    return s;
}

// The store for the current data folder, opened (or reopened there) on demand. Caller holds Mutex().
PrefsStore& Store() {
    auto& s = Slot();
    std::string path = Prefs::FilePath();
    if (!s || s->path() != path)
        s = std::make_unique<PrefsStore>(path, Settings::GetString(Prefs::kKeySetting, kDefaultKeyMaterial));
    return *s;
}

template <class F>
auto WithStore(F&& f) {
    std::lock_guard lock(Mutex());
    return f(Store());
}

}  // namespace

std::string Prefs::FilePath() {
    return (std::filesystem::path(Application::persistentDataPath()) / std::string(kFileName)).string();
}

void Prefs::Close() {
    std::lock_guard lock(Mutex());
    Slot().reset();
}

bool Prefs::SetInt(std::string_view k, std::int32_t v) {
    return WithStore([&](PrefsStore& s) { return s.SetInt(k, v); });
}
bool Prefs::SetFloat(std::string_view k, float v) {
    return WithStore([&](PrefsStore& s) { return s.SetFloat(k, v); });
}
bool Prefs::SetString(std::string_view k, std::string_view v) {
    return WithStore([&](PrefsStore& s) { return s.SetString(k, v); });
}
std::int32_t Prefs::GetInt(std::string_view k, std::int32_t d) {
    return WithStore([&](PrefsStore& s) { return s.GetInt(k, d); });
}
float Prefs::GetFloat(std::string_view k, float d) {
    return WithStore([&](PrefsStore& s) { return s.GetFloat(k, d); });
}
std::string Prefs::GetString(std::string_view k, std::string_view d) {
    return WithStore([&](PrefsStore& s) { return s.GetString(k, d); });
}
bool Prefs::HasKey(std::string_view k) {
    return WithStore([&](PrefsStore& s) { return s.HasKey(k); });
}
void Prefs::DeleteKey(std::string_view k) {
    WithStore([&](PrefsStore& s) { s.DeleteKey(k); });
}
void Prefs::DeleteAll() {
    WithStore([&](PrefsStore& s) { s.DeleteAll(); });
}

}  // namespace engine
