// Autoplay as a player's pace: with the real program on a fresh install it drops only the coins the
// refill granted, waiting for each in game time, and its player policy repeats itself under a seed.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log/Debug.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Each coin of an empty stock is waited for, one line a wait; the money is what the plays paid, and
// the last line adds up the waits.
TEST(AutoplayPace, AnEmptyStockIsWaitedForCoinByCoinAndTheWaitsAddUp) {
    engine::Debug::SetConsoleEcho(false);
    test::ScratchFolder dir;
    constexpr int kPlays = 3, kCoins = 2;
    test::ProgramRun run = test::RunZorbel({"--headless", "--autoplay", std::to_string(kPlays), "--coins",
                                            std::to_string(kCoins), "--seed", "5", "--data-dir", dir.file("data")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    static const std::regex waited(R"(^waited (\d+) s for a coin$)");
    static const std::regex played(R"(^play (\d+) total (-?\d+) best (-?\d+) money (-?\d+) stock (\d+)$)");
    static const std::regex summary(R"(^played (\d+) plays in (\d+) s of game time, waited (\d+) s$)");
    int waits = 0, plays = 0;
    long waitedSum = 0;
    std::smatch m;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (std::regex_match(lines[i], m, waited)) {
            ++waits;
            waitedSum += std::stol(m[1]);
            EXPECT_LE(std::stol(m[1]), 300) << "a wait is at most one refill interval";
        } else if (std::regex_match(lines[i], m, played)) {
            ++plays;
            EXPECT_EQ(std::stoi(m[5]), 0) << "every coin granted was dropped: " << lines[i];
        }
    }
    EXPECT_EQ(plays, kPlays);
    // A fresh install's stock is empty: every coin dropped was a refill waited for.
    EXPECT_EQ(waits, kPlays * kCoins) << run.out;
    EXPECT_GE(waitedSum, (kPlays * kCoins - 2) * 290L) << "the refill grants one coin every 300 s";
    ASSERT_TRUE(std::regex_match(lines.back(), m, summary)) << lines.back();
    EXPECT_EQ(std::stoi(m[1]), kPlays);
    EXPECT_EQ(std::stol(m[3]), waitedSum);
    EXPECT_EQ(run.err.find("adding coins"), std::string::npos) << "no coin is added unasked";
}

// The player policy spends the money as a player would and a second run with the same seed does
// exactly the same.
TEST(AutoplayPace, ThePlayerPolicyShopsThroughTheRunAndRepeatsUnderItsSeed) {
    engine::Debug::SetConsoleEcho(false);
    auto once = [] {
        test::ScratchFolder dir;
        return test::RunZorbel({"--headless", "--autoplay", "12", "--coins", "5", "--player-policy", "--seed",
                                "11", "--data-dir", dir.file("data")});
    };
    test::ProgramRun first = once(), second = once();
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    int chests = 0, kept = 0, upgrades = 0;
    static const std::regex money(R"(money (-?\d+))");
    std::smatch m;
    for (const std::string& l : Lines(first.out)) {
        chests += l.rfind("bought chest: ", 0) == 0;
        kept += l.rfind("kept rune ", 0) == 0;
        upgrades += l.rfind("bought earn level ", 0) == 0 || l.rfind("bought award level ", 0) == 0 ||
                    l.rfind("bought capacity level ", 0) == 0;
        if (std::regex_search(l, m, money)) {
            EXPECT_GE(std::stoi(m[1]), 0) << l;
        }
    }
    EXPECT_GE(chests, 1) << first.out;
    EXPECT_GE(kept, chests) << "every chest bought is opened and its rune kept";
    EXPECT_GE(upgrades, 1) << first.out;
}

}  // namespace
