#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/store/PrefsStore.h"

namespace engine {

// The program's preferences: one PrefsStore in the data folder (Application::persistentDataPath(),
// file "prefs.db"), opened on first use with the key material of the setting "prefs_key"
// (environment ZORBEL_PREFS_KEY), else with the store's own key file beside it (PrefsKeyFile).
// A change of the data folder reopens the store there.
class Prefs {
  public:
    static constexpr std::string_view kFileName = "prefs.db";
    static constexpr std::string_view kKeySetting = "prefs_key";
    // Key material from the setting shorter than this is refused: the store stays closed.
    static constexpr std::size_t kMinKeyLength = 8;

    static bool SetInt(std::string_view key, std::int32_t value);
    static bool SetFloat(std::string_view key, float value);
    static bool SetString(std::string_view key, std::string_view value);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Sets up the crypto library the store seals with (its configuration, its tables: milliseconds of
    // work), from any thread, ahead of the store's opening, which otherwise starts it itself.
    static void PrepareCrypto();
    // Opens the store now (it opens on first use otherwise) and tells how: read-write, read-only
    // (nothing will be saved) or closed (nothing can be read or saved); Problem() says why.
    static PrefsStore::Mode Open();
    static std::string Problem();
    // Hears each problem of the store once (the reason), on the thread that met it, with the store
    // locked: it must not call back into Prefs. Empty: none.
    static void SetProblemListener(std::function<void(const std::string& reason)> listener);
    // Whether the store held any entry when this run opened it: false for a fresh install.
    static bool HeldEntriesAtOpen();
    // Tries again to commit changes that could not be committed yet; true when none waits.
    static bool Flush();

    // The file the store lives in for the current data folder.
    static std::string FilePath();
    // Closes the store, committing what still waits; the next call opens it again (settings and
    // folder read anew). The program calls it before it ends. What could not be saved even then, in
    // one line for the caller to report ("N changes could not be saved to ..."); empty when all was.
    static std::string Close();
};

}  // namespace engine
