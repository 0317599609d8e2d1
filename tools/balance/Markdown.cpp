/*
 * Turns the measured rune rows and an optional pace into the text of the report. Markdown() has
 * Targets() judge the rows first, then prints a table line per row, and goes on to the player's
 * progress when it was given a pace. Targets() gathers what fell short into lists, and an empty
 * list is what makes a target met, so rows must not be empty: main exits before that case. Nothing
 * here runs the game or keeps state between calls.
 */
#include "Markdown.h"

#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

namespace balance {
namespace {

// The spelling must match what FamilyOf() returns, because Targets() compares these as text with
// the families in the pace; a name that differs is listed as not met.
constexpr const char* kFamilies[] = {"money", "multiplier", "monster", "caller", "mover", "copy", "board-wide"};
constexpr std::int32_t kEarlyPlays = 50;

std::string Fixed(double v, int digits = 1) {
    char b[64];
    std::snprintf(b, sizeof b, "%.*f", digits, v);
    return b;
}

std::string Join(const std::vector<std::string>& parts, const char* sep = ", ") {
    std::string s;
    // The separator goes in once there is text before it, so an empty list gives empty text, which
    // a target carries as "no detail".
    for (const auto& p : parts) s += (s.empty() ? "" : sep) + p;
    return s;
}

// The plays at which the unlocked count rose.
std::vector<std::int32_t> UnlockPlays(const Pace& pace) {
    std::vector<std::int32_t> at;
    // -1 stands for "no play seen yet": what is unlocked after the first play is the baseline and
    // does not count as a rise.
    std::int32_t last = -1;
    for (const PacePlay& p : pace.plays) {
        // A play that unlocks several ids is entered once per id: counts of 3, 3 and 5 after plays
        // 1, 2 and 3 give {3, 3}, a gap of zero plays.
        if (last >= 0 && p.unlocked > last)
            for (std::int32_t n = last; n < p.unlocked; ++n) at.push_back(p.play);
        last = p.unlocked;
    }
    return at;
}

// The range runs from `from` up to but not including `to`, and the mean is its span over its
// number of gaps: {2, 4, 9} with 0 and 3 gives (9 - 2) / 2 = 3.5. Fewer than two entries have no
// gap and answer -1, which Markdown() prints as "-".
double MeanGap(const std::vector<std::int32_t>& at, std::size_t from, std::size_t to) {
    if (to <= from + 1 || to > at.size()) return -1;
    return static_cast<double>(at[to - 1] - at[from]) / static_cast<double>(to - 1 - from);
}

}  // namespace

bool Accounted(const RuneRow& row) {
    // The 64-bit start value makes accumulate add in 64 bits; a plain 0 would sum in int.
    std::int64_t with = std::accumulate(row.withTotals.begin(), row.withTotals.end(), std::int64_t{0});
    std::int64_t empty = std::accumulate(row.emptyTotals.begin(), row.emptyTotals.end(), std::int64_t{0});
    return with == row.loggedWith && empty == row.loggedEmpty;
}

std::vector<Target> Targets(const std::vector<RuneRow>& rows, const Pace* pace) {
    // Grouped by id because a gain on one level is enough for a rune, while the other checks look
    // at one row at a time. The map also lists the findings in id order.
    std::map<std::int32_t, std::vector<const RuneRow*>> byId;
    for (const RuneRow& r : rows) byId[r.id].push_back(&r);
    std::vector<std::string> noGain, losing, alive, hungry, unaccounted;
    for (const auto& [id, levels] : byId) {
        bool gains = false;
        for (const RuneRow* r : levels) {
            const std::string at = r->name + " (" + std::to_string(id) + ") on level " + std::to_string(r->level + 1);
            gains = gains || r->contribution() > 0;
            // Of 100 plays, 50 losing ones pass and 51 do not. Doubling the count avoids the
            // rounding that halving an odd number of plays would bring.
            if (r->meanWith() < 0 || 2 * r->losingPlays() > static_cast<std::int32_t>(r->withTotals.size()))
                losing.push_back(at);
            // Rows without partners are skipped, since the target is about monsters with attackers
            // beside them. Of 100 plays, 50 kills are enough and 49 are not.
            if (r->monster && !r->partners.empty() && 2 * r->kills < static_cast<std::int32_t>(r->withTotals.size()))
                alive.push_back(at + ": " + std::to_string(r->kills) + " of " + std::to_string(r->withTotals.size()));
            // Breaking even falls short: 10 eaten and 10 returned is listed, 11 returned is not.
            if (r->eaten > 0 && r->returned <= r->eaten)
                hungry.push_back(at + ": ate " + std::to_string(r->eaten) + ", returned " + std::to_string(r->returned));
            if (!Accounted(*r)) unaccounted.push_back(at);
        }
        if (!gains) noGain.push_back(levels.front()->name + " (" + std::to_string(id) + ")");
    }
    std::vector<Target> t;
    t.push_back({"Every rune placed as its family intends raises the mean play total over an empty slot on at "
                 "least one level",
                 noGain.empty(), Join(noGain)});
    t.push_back({"No rune makes a typical play lose money (mean play total with it not negative, and at most "
                 "half its plays negative, on every level)",
                 losing.empty(), Join(losing)});
    t.push_back({"Every monster dies in at least half the plays with the attackers of its own tier beside it, "
                 "on each level where its slot allows them",
                 alive.empty(), Join(alive)});
    t.push_back({"The coin-ending monster returns more coins than it eats", hungry.empty(), Join(hungry)});
    t.push_back({"What the report adds up per rune equals what the game's log paid in the same plays",
                 unaccounted.empty(), Join(unaccounted)});
    if (pace) {
        std::vector<std::string> missing;
        for (const char* f : kFamilies) {
            bool met = false;
            // A family first met after play 50 counts as missing, just like one that never fired.
            for (const auto& [family, play] : pace->familiesMet) met = met || (family == f && play <= kEarlyPlays);
            if (!met) missing.push_back(f);
        }
        t.push_back({"The early game (the first " + std::to_string(kEarlyPlays) +
                         " plays of the player policy) fires a rune of each effect family",
                     missing.empty(), missing.empty() ? "" : "not met: " + Join(missing)});
    }
    return t;
}

std::string Markdown(const std::vector<RuneRow>& rows, const RuneOptions& runes, const Pace* pace,
                     const PaceOptions& paceOptions) {
    std::ostringstream md;
    md << "# Balance report\n\n"
       << "Written by `./dev balance` (the program `tools/balance`, on the real main scene and the content in "
          "`content/`). Each rune stands in the slot nearest the drop column in the upper band, with the "
          "partners its family is meant for in the slots around it (attackers of a monster's own tier within "
          "their reach, a monster beside an attacker or a bounty, the police beside a thief and a thief beside "
          "the police, a second portal, a money rune beside a copy); a chain rune, which counts the runes a coin "
          "met before it, stands in the lower band's slot nearest the drop column under money runes in every "
          "slot above it. Each plays "
       << runes.plays << " seeded plays of " << runes.coins
       << " coins on each level at a fresh install's earning and award levels; the same seeded plays are "
          "played with its slot empty (the partners kept). The contribution is the difference of the two means.\n\n";
    md << "## Targets\n\n";
    for (const Target& t : Targets(rows, pace))
        md << "- " << (t.met ? "**met**" : "**NOT met**") << ": " << t.text << (t.detail.empty() ? "" : " — " + t.detail)
           << "\n";
    md << "\n## Runes\n\n"
       << "| id | rune | family | level | partners | mean with | mean empty | contribution | kill rate | coins "
          "eaten / returned | plays losing money |\n"
       << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    for (const RuneRow& r : rows) {
        std::string partners = r.partners.empty() ? "-"
                                                  : std::to_string(r.partners.size()) + " x " + std::to_string(r.partners.front());
        // The divisor is at least 1, so a row without plays prints 0% instead of dividing by zero.
        std::string kill = r.monster ? Fixed(100.0 * r.kills / std::max<std::size_t>(1, r.withTotals.size()), 0) + "%" : "-";
        std::string eaten = r.eaten || r.returned ? std::to_string(r.eaten) + " / " + std::to_string(r.returned) : "-";
        md << "| " << r.id << " | " << r.name << " | " << r.family << " | " << r.level + 1 << " | " << partners << " | "
           << Fixed(r.meanWith()) << " | " << Fixed(r.meanEmpty()) << " | " << Fixed(r.contribution()) << " | " << kill
           << " | " << eaten << " | " << r.losingPlays() << " of " << r.withTotals.size() << " |\n";
    }
    if (!pace) return md.str();
    md << "\n## A player's pace\n\n"
       << "`--autoplay` with `--player-policy` on a fresh install, " << paceOptions.coins
       << " coins a play (a player who looks in every 25 minutes), the stock refilled only by the game's own "
          "refill, waited for in game time; seed "
       << paceOptions.seed << ". Game time counts the plays and the waits.\n\n";
    auto moneyAt = [&](double hours) -> std::string {
        // The plays are in time order, so this finds the first that ended at or past the mark. The
        // money is what the player had at that play's end, which can be later than the hour named.
        for (const PacePlay& p : pace->plays)
            if (p.hours >= hours) return std::to_string(p.money) + " (play " + std::to_string(p.play) + ")";
        return "not reached";
    };
    const std::vector<std::int32_t> unlocks = UnlockPlays(*pace);
    // Five unlocks span four gaps; with two to four unlocks the mean covers those there are.
    const double early = MeanGap(unlocks, 0, std::min<std::size_t>(5, unlocks.size()));
    // Ten unlocks are required so that the last five share none with the first five.
    const double late = unlocks.size() >= 10 ? MeanGap(unlocks, unlocks.size() - 5, unlocks.size()) : -1;
    std::string firstPlay = pace->plays.empty() ? "-" : std::to_string(pace->plays.front().total);
    md << "| measure | measured | the content plan (\"Economy at a glance\") |\n|---|---|---|\n"
       << "| first play total | " << firstPlay << " | roughly 20-60 |\n"
       << "| plays to reach level 2 (a play of 100) | "
       << (pace->playReachingLevel2 > 0 ? std::to_string(pace->playReachingLevel2) : std::string("not reached"))
       << " | the second level opens at 100 in one play |\n"
       << "| plays between unlocks, early (first five) | " << (early >= 0 ? Fixed(early) : std::string("-"))
       << " | every few plays |\n"
       << "| plays between unlocks, late (last five of " << unlocks.size() << ") | "
       << (late >= 0 ? Fixed(late) : std::string("-")) << " | every few dozen |\n"
       << "| money after 1 hour of game time | " << moneyAt(1) << " | - |\n"
       << "| money after 3 hours | " << moneyAt(3) << " | - |\n"
       << "| money after 10 hours | " << moneyAt(10) << " | - |\n\n";
    md << "Each family's first rune to fire: ";
    std::vector<std::string> met;
    for (const auto& [family, play] : pace->familiesMet) met.push_back(family + " at play " + std::to_string(play));
    md << (met.empty() ? std::string("none") : Join(met)) << ".\n";
    return md.str();
}

}  // namespace balance
