/*
 * Looks up the stored table and entry through Localization on each call.
 */
#include "engine/localization/LocalizedString.h"

#include "engine/localization/Localization.h"

namespace engine {

std::string LocalizedString::GetLocalizedString() const { return Localization::GetString(table, entry); }

}  // namespace engine
