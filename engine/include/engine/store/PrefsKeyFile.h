#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The store's own key material when no setting gives one: 256 random bits, kept as hex in a file of
// the data folder that only its owner may read, made once at the first start.
class PrefsKeyFile {
  public:
    static constexpr std::string_view kFileName = "prefs.key";

    // The key material in `folder`, made when the file is missing. Empty, with the reason in `error`,
    // when it cannot be read, is not a key, or cannot be made; a bad file is never replaced, since the
    // saves under it would be lost.
    // With `madeUnsynced`, a key made now is left for the caller to sync into the folder (it is told
    // so), before anything is sealed under it: the store made beside it syncs the folder once for both.
    static std::optional<std::string> LoadOrCreate(const std::string& folder, std::string& error,
                                                   bool* madeUnsynced = nullptr);
};

}  // namespace engine
