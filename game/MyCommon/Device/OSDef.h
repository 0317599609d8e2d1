#pragma once
#include <string_view>

namespace Common {

// The names of the platforms the game can run on, and the one it runs on. Constant-initialised, so
// other static initialisers may read them.
class OSDef {
public:
    static constexpr std::string_view Win32 = "Win32";
    static constexpr std::string_view Mac = "Mac";
    static constexpr std::string_view WebPlayer = "WebPlayer";
    static constexpr std::string_view Android = "Android";
    static constexpr std::string_view IOS = "IOS";
    // The touch input and the file paths choose their way by this; the game is built as its phone build.
    static inline std::string_view RunOS = Android;
    static inline bool isEditor = false;
    static constexpr bool is64Cpu = sizeof(void*) == 8;
};

}  // namespace Common
