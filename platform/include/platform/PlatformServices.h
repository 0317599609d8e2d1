#pragma once
#include <memory>

#include "platform/AdvertSdk.h"
#include "platform/PlatformSdk.h"

namespace platform {

// The platform services the game runs with: the program installs the desktop ones, tests their fakes.
// Set before the main scene is built; absent ones leave the player signed out and without videos.
// Sign-in and videos go through TaptapInit; the windows ask `platform` themselves for the current user
// (GetCurrentUser), the leaderboard (GetResults) and the player's statistics (UpdateStatistics).
struct PlatformServices {
    static inline std::shared_ptr<PlatformSdk> platform;
    static inline std::shared_ptr<AdvertSdk> adverts;
    static void Reset() {
        platform.reset();
        adverts.reset();
    }
};

}  // namespace platform
