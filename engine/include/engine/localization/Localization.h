#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/localization/Locale.h"

namespace engine {

// One string table in one locale: texts by key.
class StringTable {
  public:
    std::string name;
    std::string locale;
    std::map<std::string, std::string, std::less<>> entries;
    const std::string* Find(std::string_view key) const;
};

// String tables by name and locale, read from the content folder, and the selected locale.
//
// The folder holds "locales.json" (the available locales, in order: [{"identifier", "name"}, ...])
// and one file per table and locale, "<table>.<locale>.json", a JSON object of texts by key.
// The locale at start-up is the setting "locale" when available, else the system's language
// (LC_ALL, else LANG), else English. Main thread only.
class Localization {
  public:
    static constexpr std::string_view kDefaultLocale = "en";
    static constexpr std::string_view kLocaleSetting = "locale";

    // Where the tables are read from: "strings" in the default content folder unless set. Starts over.
    static void SetFolder(std::string folder);
    static std::string folder();

    // Reads the locale list and selects the start-up locale; later calls return at once.
    // True once initialised (also when the list was missing: English is then the only locale).
    static bool Initialize();
    static bool isInitialized();
    static const std::vector<Locale>& AvailableLocales();
    static const Locale& SelectedLocale();
    // Selects an available locale by its exact identifier; false (selection unchanged) otherwise.
    static bool SetSelectedLocale(std::string_view identifier);

    // The text of key in table for the selected locale. A key the locale lacks falls back to the
    // English text (with a warning), and a key no table holds gives the key itself (with an error),
    // each reported once.
    static std::string GetString(std::string_view table, std::string_view key);
    // A table in a locale, loaded on first use; null when it has no readable file.
    static const StringTable* GetTable(std::string_view table, std::string_view locale);

    // The available locale that best serves a wanted identifier or POSIX locale name ("zh_CN.UTF-8"):
    // the same identifier, else the same language; null when none.
    static const Locale* Match(std::string_view wanted);

    // Forgets tables, locales and the selection (tests; a changed folder).
    static void Reset();
};

}  // namespace engine
