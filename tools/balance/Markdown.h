#pragma once
#include <string>
#include <vector>

#include "BalanceReport.h"
#include "PaceReport.h"

namespace balance {

// Whether a row's plays add up to what the game's log says they paid, with and without the rune.
bool Accounted(const RuneRow& row);

// One content target and whether the measurements meet it.
struct Target {
    std::string text;
    bool met = false;
    std::string detail;  // what fell short, or empty
};
std::vector<Target> Targets(const std::vector<RuneRow>& rows, const Pace* pace);

// The whole report as Markdown: the targets, the rune table, the pace against the content plan.
std::string Markdown(const std::vector<RuneRow>& rows, const RuneOptions& runes, const Pace* pace,
                     const PaceOptions& paceOptions);

}  // namespace balance
