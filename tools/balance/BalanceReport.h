#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The balance report: every rune of the catalogue placed on the real main scene (with the partners its
// family is meant for, as each level's slots allow) and played for K seeded plays of M coins, against
// the same plays with its slot left empty. Needs a running engine runtime over a fresh data folder.
namespace balance {

struct RuneOptions {
    std::int32_t plays = 100;  // K, per rune and level
    std::int32_t coins = 10;   // M, per play
    std::uint32_t seed = 1;
    std::vector<std::int32_t> ids;  // empty: the whole catalogue
};

struct RuneRow {
    std::int32_t id = 0;
    std::string name;
    std::string family;
    std::int32_t level = 0;
    std::vector<std::int32_t> partners;  // ids placed beside it
    std::vector<std::int32_t> withTotals;   // the play totals the game reported, rune placed
    std::vector<std::int32_t> emptyTotals;  // the same plays with its slot empty
    std::int64_t loggedWith = 0;  // what the game's log says the plays with it paid
    std::int64_t loggedEmpty = 0;
    bool monster = false;
    std::int32_t kills = 0;     // plays in which the monster died
    std::int32_t eaten = 0;     // coins the coin-ending monster ended
    std::int32_t returned = 0;  // coins it gave back when it died
    double meanWith() const;
    double meanEmpty() const;
    double contribution() const { return meanWith() - meanEmpty(); }
    std::int32_t losingPlays() const;  // plays with it that lost money (a negative total)
};

// The rows, rune by rune and level by level.
std::vector<RuneRow> MeasureRunes(const RuneOptions& options);

// The family a catalogue entry belongs to, from its effects: "money", "multiplier", "monster",
// "caller", "mover" (movers and portals), "copy" or "board-wide"; monsters and their attackers share
// "monster", and a rune with no effect but its base earning counts as money.
std::string FamilyOf(std::int32_t id);

}  // namespace balance
