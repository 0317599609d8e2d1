#pragma once
#include <string_view>

#include "MyCommon/MonoSingleton.h"

namespace Common {

// The manager of configuration data assets; it has no data of its own yet.
class ConfigSOManager : public MonoSingleton<ConfigSOManager> {
    ZORBEL_COMPONENT(ConfigSOManager)
public:
    static std::string_view FullName() { return "Common.ConfigSOManager"; }
    void Init() override;
};

}  // namespace Common
