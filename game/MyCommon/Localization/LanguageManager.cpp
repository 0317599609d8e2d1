/*
 * Looks a text up by setting the entry of one shared string reference and reading its localized
 * string; the overload with arguments then fills in the placeholders.
 */
#include "MyCommon/Localization/LanguageManager.h"

#include "MyCommon/Logger/CLogger.h"
#include "engine/localization/CompositeFormat.h"

namespace Common {

engine::LocalizedString LanguageManager::stringRef{LanguageManager::StringDatabaseName};

std::string LanguageManager::GetStringByKey(const std::string& key) {
    stringRef.entry = key;
    return stringRef.GetLocalizedString();
}

std::string LanguageManager::GetStringByKey(const std::string& key, const std::vector<std::string>& args) {
    std::string text = GetStringByKey(key);
    std::string formatted, why;
    // For example, "{0} of {1}" with the arguments 3 and 10 gives "3 of 10".
    if (!engine::FormatComposite(text, args, formatted, &why)) {
        CLogger::LogError("LanguageManager: the text of \"" + key + "\" cannot be formatted with " +
                          std::to_string(args.size()) + " argument(s): " + why);
        return text;
    }
    return formatted;
}

}  // namespace Common
