/*
 * Looks up a user's field by name, giving empty text when absent.
 */
#include "platform/PlatformSdk.h"

namespace platform {

std::string PlatformUser::Get(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

}  // namespace platform
