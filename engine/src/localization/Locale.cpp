/*
 * Maps a system language to a locale tag with one switch; Chinese with no script stated gives
 * plain "zh", while the simplified and traditional forms name their script.
 */
#include "engine/localization/Locale.h"

namespace engine {

std::string LocaleIdentifierFor(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Chinese:
            return "zh";
        case SystemLanguage::ChineseSimplified:
            return "zh-Hans";
        case SystemLanguage::ChineseTraditional:
            return "zh-Hant";
        case SystemLanguage::English:
            return "en";
        case SystemLanguage::French:
            return "fr";
        case SystemLanguage::German:
            return "de";
        case SystemLanguage::Italian:
            return "it";
        case SystemLanguage::Japanese:
            return "ja";
        case SystemLanguage::Korean:
            return "ko";
        case SystemLanguage::Portuguese:
            return "pt";
        case SystemLanguage::Russian:
            return "ru";
        case SystemLanguage::Spanish:
            return "es";
        // Unknown gives an empty tag, as does any value outside the cases, and Localization::Match
        // answers an empty tag with no locale.
        case SystemLanguage::Unknown:
            return "";
    }
    return "";
}

}  // namespace engine
