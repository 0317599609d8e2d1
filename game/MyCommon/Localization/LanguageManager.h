#pragma once
#include <string>
#include <vector>

#include "MyCommon/MonoSingleton.h"
#include "engine/localization/LocalizedString.h"

namespace Common {

// The game's text lookup: every on-screen text comes from the string table "MyCommonStringTable" in
// the selected locale. Main thread only: the one shared reference is re-pointed by every lookup.
class LanguageManager : public MonoSingleton<LanguageManager> {
    ZORBEL_COMPONENT(LanguageManager)
  public:
    static constexpr const char* FullName() { return "Common.LanguageManager"; }

    static std::string GetStringByKey(const std::string& key);
    // The text formatted with args: "{0}" takes the first, "{1}" the second; "{{" and "}}" are
    // braces. A text that cannot be formatted with them is logged and returned unformatted.
    static std::string GetStringByKey(const std::string& key, const std::vector<std::string>& args);

    static engine::LocalizedString stringRef;

  private:
    static constexpr const char* StringDatabaseName = "MyCommonStringTable";
};

}  // namespace Common
