/*
 * Finds texts by table and key in the selected locale, then in the default one, and at last shows
 * the key itself. Everything lives in one State: Initialize, run by the first call that needs a
 * locale, reads locales.json and picks the startup locale. Each table is read from its own file
 * when first asked for and kept until Reset. Bad content is logged and skipped instead of stopping
 * the program, and lookup failures are logged once each.
 */
#include "engine/localization/Localization.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/app/Application.h"
#include "engine/app/JsonText.h"
#include "engine/app/Settings.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

// One object for all state, so Reset can replace it whole. The selected locale is a copy, not a
// pointer into locales.
struct State {
    std::string folder = Application::defaultContentFolder() + "/strings";
    bool initialized = false;
    std::vector<Locale> locales;
    Locale selected{std::string(Localization::kDefaultLocale), "English"};
    // Null entries remember tables that could not be read, so each failure is reported once.
    std::map<std::string, std::unique_ptr<StringTable>, std::less<>> tables;
    std::set<std::string, std::less<>> reported;
};

// Built on first use, so the default content folder is asked for then and not during the program's
// static initialization.
State& S() {
    static State s;
    return s;
}

// Names that become parts of file names: nothing that can leave the folder.
bool ValidTableName(std::string_view s) {
    // Only letters, digits and underscores pass, so "../x" is refused. With no dot in a name, the
    // id "table.locale" in GetTable also can't stand for two different pairs.
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}
bool ValidIdentifier(std::string_view s) {
    if (s.empty() || s.size() > 35) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    return true;
}

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes beyond ASCII can be.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
// "zh-Hans" gives "zh". Without a hyphen, find returns npos and the whole tag is taken.
std::string Language(std::string_view tag) { return Lower(tag.substr(0, tag.find('-'))); }

// "zh_CN.UTF-8" -> "zh-Hans", "en_US" -> "en-US", "C" -> "".
std::string NormalizeWanted(std::string_view wanted) {
    std::string s(wanted.substr(0, wanted.find_first_of(".@")));
    for (char& c : s)
        if (c == '_') c = '-';
    if (s == "C" || s == "POSIX") return "";
    std::string low = Lower(s);
    // For Chinese the system names a region while the locale list may name a script, and comparing
    // languages alone couldn't tell the two scripts apart.
    if (low == "zh-cn" || low == "zh-sg") return "zh-Hans";
    if (low == "zh-tw" || low == "zh-hk" || low == "zh-mo") return "zh-Hant";
    return s;
}

// True the first time a given text is passed. Reset empties the set, so a problem can be reported
// again after it.
bool ReportOnce(const std::string& what) { return S().reported.insert(what).second; }

// Leaves at least one locale in the list on every path, which StartupLocale relies on when it
// falls back to the first.
void ReadLocales() {
    State& s = S();
    s.locales.clear();
    std::string file = s.folder + "/locales.json";
    JsonFile read = ReadJsonFile(file);
    if (!read.json || !read.json->is_array()) {
        Debug::LogError("Localization: " + file + " is missing or not a JSON array of locales; English only");
        s.locales.push_back({std::string(Localization::kDefaultLocale), "English"});
        return;
    }
    const nlohmann::json& j = *read.json;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        auto id = e.is_object() ? e.find("identifier") : e.end();
        // The order of these checks matters: the identifier must be known to exist and to be a
        // string before get is called, which throws for other types.
        if (!e.is_object() || id == e.end() || !id->is_string() || !ValidIdentifier(id->get<std::string>())) {
            Debug::LogError("Localization: " + file + " [" + std::to_string(i) +
                            "].identifier is not a locale identifier; entry skipped");
            continue;
        }
        // A missing name is replaced by the identifier.
        Locale l{id->get<std::string>(), e.value("name", id->get<std::string>())};
        // A duplicate is reported but still listed; lookups go from the front, so the first one is
        // found.
        for (const auto& seen : s.locales)
            if (seen.identifier == l.identifier)
                Debug::LogWarning("Localization: " + file + " lists the locale " + l.identifier + " twice");
        s.locales.push_back(std::move(l));
    }
    if (s.locales.empty()) {
        Debug::LogError("Localization: " + file + " lists no locale; English only");
        s.locales.push_back({std::string(Localization::kDefaultLocale), "English"});
    }
}

// Tries the saved setting, then LC_ALL or, if that is unset or empty, LANG, then the default
// locale, then the first in the list. With LANG "en_US.UTF-8" and only "en" listed, Match finds
// "en" by its language.
const Locale* StartupLocale() {
    std::string setting = Settings::GetString(Localization::kLocaleSetting);
    if (!setting.empty()) {
        if (const Locale* l = Localization::Match(setting)) return l;
        Debug::LogWarning("Localization: the locale setting names no available locale; the system's is used");
    }
    const char* sys = std::getenv("LC_ALL");
    if (!sys || !*sys) sys = std::getenv("LANG");
    if (sys && *sys)
        if (const Locale* l = Localization::Match(sys)) return l;
    if (const Locale* l = Localization::Match(Localization::kDefaultLocale)) return l;
    return &S().locales.front();
}

// Returns null if the file can't be used as a whole, while a single entry that isn't a text is
// left out and the rest of the table still loads.
std::unique_ptr<StringTable> LoadTable(std::string_view table, std::string_view locale) {
    std::string file = S().folder + "/" + std::string(table) + "." + std::string(locale) + ".json";
    JsonFile read = ReadJsonFile(file);
    if (read.unreadable) {
        Debug::LogError("Localization: no string table file " + file);
        return nullptr;
    }
    if (!read.json || !read.json->is_object()) {
        Debug::LogError("Localization: " + file + " is not a JSON object of texts");
        return nullptr;
    }
    auto t = std::make_unique<StringTable>();
    t->name = table;
    t->locale = locale;
    for (auto& [k, v] : read.json->items()) {
        if (!v.is_string()) {
            Debug::LogError("Localization: " + file + " entry \"" + k + "\" is not a text; skipped");
            continue;
        }
        t->entries.emplace(k, v.get<std::string>());
    }
    return t;
}

}  // namespace

const std::string* StringTable::Find(std::string_view key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
}

// The new folder is set after Reset, which carries the old one over. Nothing is read until the
// next lookup.
void Localization::SetFolder(std::string folder) {
    Reset();
    S().folder = std::move(folder);
}
std::string Localization::folder() { return S().folder; }

bool Localization::Initialize() {
    State& s = S();
    if (s.initialized) return true;
    ReadLocales();
    // Set before StartupLocale runs, since that calls Match, which calls Initialize again; with
    // the flag still false the two would call each other without end.
    s.initialized = true;
    s.selected = *StartupLocale();
    return true;
}
bool Localization::isInitialized() { return S().initialized; }

const std::vector<Locale>& Localization::AvailableLocales() {
    Initialize();
    return S().locales;
}
// The reference is to the stored selection itself, so what it shows changes with
// SetSelectedLocale. Copy it to keep an earlier value.
const Locale& Localization::SelectedLocale() {
    Initialize();
    return S().selected;
}

// Needs the exact identifier, case included, unlike Match. An unknown one returns false and leaves
// the selection as it was.
bool Localization::SetSelectedLocale(std::string_view identifier) {
    Initialize();
    for (const auto& l : S().locales)
        if (l.identifier == identifier) {
            S().selected = l;
            return true;
        }
    return false;
}

// Two passes, so a full match wins over an earlier entry that shares just the language. With
// "en-US" and "en-GB" listed, "en_GB" gives "en-GB", while "en-AU" gives "en-US". The pointer
// leads into the locale list and ends with Reset.
const Locale* Localization::Match(std::string_view wanted) {
    Initialize();
    std::string w = NormalizeWanted(wanted);
    if (w.empty()) return nullptr;
    for (const auto& l : S().locales)
        if (Lower(l.identifier) == Lower(w)) return &l;
    for (const auto& l : S().locales)
        if (Language(l.identifier) == Language(w)) return &l;
    return nullptr;
}

// The names are checked before they go into a path. The pointer stays good while other tables
// load, as each table is held on its own, but not beyond Reset.
const StringTable* Localization::GetTable(std::string_view table, std::string_view locale) {
    if (!ValidTableName(table) || !ValidIdentifier(locale)) {
        if (ReportOnce("name|" + std::string(table) + "|" + std::string(locale)))
            Debug::LogError("Localization: refused the table name or locale \"" + std::string(table) +
                            "\", \"" + std::string(locale) + "\"");
        return nullptr;
    }
    std::string id = std::string(table) + "." + std::string(locale);
    auto& tables = S().tables;
    auto it = tables.find(id);
    // A null result is stored too, so a broken file is read and reported once rather than at each
    // lookup.
    if (it == tables.end()) it = tables.emplace(id, LoadTable(table, locale)).first;
    return it->second.get();
}

std::string Localization::GetString(std::string_view table, std::string_view key) {
    Initialize();
    const std::string selected = S().selected.identifier;
    if (const StringTable* t = GetTable(table, selected))
        if (const std::string* text = t->Find(key)) return *text;
    std::string where = std::string(table) + " \"" + std::string(key) + "\"";
    if (selected != kDefaultLocale)
        if (const StringTable* en = GetTable(table, kDefaultLocale))
            if (const std::string* text = en->Find(key)) {
                // The locale is part of this report's key, so a text missing in two languages is
                // reported for both. The report further down uses "*" and comes once for all
                // languages.
                if (ReportOnce(selected + "|" + where))
                    Debug::LogWarning("Localization: " + where + " has no " + selected +
                                      " text; English shown");
                return *text;
            }
    if (ReportOnce("*|" + where))
        Debug::LogError("Localization: " + where + " is in no table; the key is shown");
    return std::string(key);
}

// Drops the locales, selection, tables and remembered reports, but keeps the folder, which a fresh
// State would set back to the default.
void Localization::Reset() {
    std::string folder = S().folder;
    S() = State{};
    S().folder = std::move(folder);
}

}  // namespace engine
