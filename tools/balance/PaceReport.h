#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// A player's pace from autoplay with the player policy: the game's own autoplayer on the real main scene
// over a fresh data folder, its refill on game time. Needs a running engine runtime.
namespace balance {

struct PaceOptions {
    std::int32_t plays = 60;  // at the least; more until `hours` of game time have passed
    std::int32_t coins = 5;   // per play: a player who looks in every 25 minutes
    double hours = 10;
    std::uint32_t seed = 7;
};

struct PacePlay {
    std::int32_t play = 0;
    std::int32_t total = 0;
    std::int32_t money = 0;
    std::int32_t level = 0;
    std::int32_t unlocked = 0;  // ids unlocked after the play
    double hours = 0;           // game time played and waited, at the play's end
};

struct Pace {
    std::vector<PacePlay> plays;
    // Play (from 1) at which each family's rune first fired on the board, by family name.
    std::vector<std::pair<std::string, std::int32_t>> familiesMet;
    std::int32_t playReachingLevel2 = -1;
};

Pace MeasurePace(const PaceOptions& options);

}  // namespace balance
