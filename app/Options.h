#pragma once
#include <cstdint>
#include <string>

// What one run of the program was asked to do; -1 (or empty) where a flag was not given.
struct Options {
    bool headless = false;
    long frames = -1;
    // Longer runs are measured in plays (--autoplay): a time limit past this is a mistake, not a run.
    static constexpr double kMaxSeconds = 1e6;
    double seconds = -1;
    std::int64_t seed = -1;
    std::string screenshot;
    std::string dataDir;
    std::string locale;
    std::string settings;
    std::string content;
    std::string demo;
    long autoplay = -1;
    long coins = 1;
    long buyRunes = 0;
    bool videos = false;
    bool playerPolicy = false;
    std::string redeem;
};
