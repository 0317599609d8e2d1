#pragma once
#include <string>

namespace engine {

// A language the string tables are written in. The identifier is a language tag ("en", "zh-Hans").
struct Locale {
    std::string identifier;
    std::string name;
};

// The languages a device can report.
enum class SystemLanguage {
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    English,
    French,
    German,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    Unknown,
};

// The locale identifier of a system language ("zh-Hans" for ChineseSimplified); "" for Unknown.
std::string LocaleIdentifierFor(SystemLanguage language);

}  // namespace engine
