#pragma once
#include <string_view>

#include "MyCommon/MonoSingleton.h"

namespace Common {

// The framework's game-data manager; it has no members of its own.
class GameDataMagener : public MonoSingleton<GameDataMagener> {
    ZORBEL_COMPONENT(GameDataMagener)
public:
    static std::string_view FullName() { return "Common.GameDataMagener"; }
};

}  // namespace Common
