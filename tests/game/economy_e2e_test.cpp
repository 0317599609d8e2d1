// A new player's first minutes with the real program: buy chests with the starting money, open them,
// keep the runes, buy a coin, play; and everything is still there after the program starts again.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ChestManager.h"
#include "DropCoin/DropCoinManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "PlayerDataManager.h"
#include "engine/app/Application.h"
#include "engine/log/Debug.h"
#include "engine/store/Prefs.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

using Common::PlayerPrefsExtend;

// The saved values a new player's purchases and play decide, read from the real store.
std::map<std::string, std::int32_t> Store(const std::string& folder, const std::vector<std::string>& slots) {
    engine::Prefs::Close();
    engine::Application::SetPersistentDataPath(folder);
    std::map<std::string, std::int32_t> v;
    for (const std::string& key :
         {std::string("Money_CurrencySO"), std::string(ChestManager::saveKey_ChestNumber),
          std::string(DropCoinManager::saveKey_DropCoinAmount),
          std::string(PlayerDataManager::saveKey_ChestPrice),
          std::string(PlayerDataManager::saveKey_DropCoinPrice),
          std::string(DropCoinManager::saveKey_BestRecord)})
        v[key] = PlayerPrefsExtend::GetInt(key, -12345);
    for (const std::string& slot : slots) v[slot] = PlayerPrefsExtend::GetInt(slot, -12345);
    engine::Prefs::Close();
    return v;
}

TEST(EconomyEndToEnd, ANewPlayerBuysChestsKeepsTheRunesPlaysAndFindsItAllAgainAfterARestart) {
    engine::Debug::SetConsoleEcho(false);
    test::ScratchFolder dir;
    const std::string data = dir.file("data");
    test::ProgramRun run = test::RunZorbel(
        {"--headless", "--autoplay", "1", "--buy-runes", "2", "--seed", "4", "--data-dir", data});
    ASSERT_EQ(run.status, 0) << run.err;

    // The steps, in order: two chests (10, then 50), one drop coin (100), two runes kept, one play.
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 7u) << run.out;
    // The last line: the game time played and none waited (the stock held the bought coin).
    EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(^played 1 plays in \d+ s of game time, waited 0 s$)")))
        << lines[6];
    EXPECT_EQ(lines[0], "bought chest: money 190 chests 1");
    EXPECT_EQ(lines[1], "bought chest: money 140 chests 2");
    EXPECT_EQ(lines[2], "bought drop coin: money 40 stock 1");
    std::vector<std::string> slots;
    std::vector<std::int32_t> runes;
    static const std::regex kept(R"(^kept rune (\d+) in slot (0-\d+)$)");
    for (int i : {3, 4}) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, kept)) << lines[i];
        runes.push_back(std::stoi(m[1]));
        slots.push_back(m[2]);
        EXPECT_LE(runes.back(), 18) << "a fresh install's chests hold the starter runes";
    }
    EXPECT_NE(slots[0], slots[1]);
    std::smatch play;
    static const std::regex played(R"(^play 1 total (\d+) best (\d+) money (\d+) stock (\d+)$)");
    ASSERT_TRUE(std::regex_match(lines[5], play, played)) << lines[5];
    const std::int32_t total = std::stoi(play[1]), money = std::stoi(play[3]), stock = std::stoi(play[4]);
    EXPECT_EQ(money, 40 + total) << "the play paid its total into what the shopping left";

    auto saved = Store(data, slots);
    EXPECT_EQ(saved["Money_CurrencySO"], money);
    EXPECT_EQ(saved[ChestManager::saveKey_ChestNumber], 0);
    EXPECT_EQ(saved[DropCoinManager::saveKey_DropCoinAmount], stock);
    EXPECT_EQ(saved[PlayerDataManager::saveKey_ChestPrice], 2);
    EXPECT_EQ(saved[PlayerDataManager::saveKey_DropCoinPrice], 1);
    EXPECT_EQ(saved[DropCoinManager::saveKey_BestRecord], total);
    EXPECT_EQ(saved[slots[0]], runes[0]);
    EXPECT_EQ(saved[slots[1]], runes[1]);

    // Started again on the same folder, the game keeps every value the first run left.
    test::ProgramRun again = test::RunZorbel({"--headless", "--frames", "30", "--data-dir", data});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Store(data, slots), saved);
}

}  // namespace
