/*
 * Presses the shop's buttons on the economy scene and checks what each press does to the money,
 * the chests, the drop coins, the purchase levels, the tips and the price labels. A test sets its
 * starting state directly on the managers, opens the shop, presses a row and reads the result back
 * from the same managers and labels. The video rows go through a fake advert whose mode decides
 * whether the reward is granted, skipped, failed or held back until the test releases it. Looped
 * tests keep one scene for all their cases, so they put back the levels, stock or money that a
 * later case depends on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EconomyScene.h"

namespace economy_test {
namespace {

using Mode = FakeAdvert::Mode;

class ShopTest : public EconomyTest {
  protected:
    // A failed assertion in here returns from this helper alone; the calling test runs on.
    void Open() {
        Press(shop->open_Button.get());
        ASSERT_TRUE(shop->IsRunning());
    }
    // The stock as full as its capacity allows, less `below`.
    void FillStock(std::int32_t below) {
        // The large addition relies on the stock being cut off at its capacity, so the helper
        // needs no capacity figure. With `below` at 15 the stock ends 15 short of full; with 0 the
        // second call changes nothing.
        loop->AddDropCoin(1'000'000);
        loop->AddDropCoin(-below);
    }
};

TEST_F(ShopTest, TheEntryButtonOpensTheShopOverTheOtherWindowsAtTheFirstPrices) {
    // The upgrade window was built after the shop; opening the shop draws it over it.
    upgrade->SetVisible(true);
    // Invoking the click directly skips the pointer, so the upgrade window now showing cannot take
    // the press.
    shop->open_Button->onClick.Invoke();
    ASSERT_TRUE(shop->IsRunning());
    // Siblings draw in index order, so the last index, childCount() - 1, is the one on top.
    EXPECT_EQ(shop->transform()->GetSiblingIndex(), shop->transform()->parent()->childCount() - 1);
    EXPECT_TRUE(log.Contains("OpenShop_UIWindow"));
    // Hidden again so that the press on its entry button further down starts from a closed upgrade
    // window.
    upgrade->SetVisible(false);

    EXPECT_EQ(shop->pricesChest_Text->text, "10");
    EXPECT_EQ(shop->pricesChest10_Text->text, "10K");
    EXPECT_EQ(shop->pricesDropCoin_Text->text, "100");
    for (const auto& mark : {shop->BanBuyShow_Chest, shop->BanBuyShow_Chest10, shop->BanBuyShow_DropCoin})
        EXPECT_FALSE(mark->activeSelf());
    for (engine::Button* b :
         {shop->Chest_Button.get(), shop->Chest10_Button.get(), shop->DropCoin_Button.get(),
          shop->Chest10AD_Button.get(), shop->DropCoinAD_Button.get()})
        EXPECT_TRUE(Shown(b)) << b->gameObject()->name;

    // While it shows, its dim takes the presses meant for the interface behind it.
    Press(upgrade->open_Button.get());
    // The same press opens the upgrade window once the shop is closed, which shows that it was the
    // open shop that stopped it here.
    EXPECT_FALSE(upgrade->IsRunning());
    Press(Close(shop));
    EXPECT_FALSE(shop->IsRunning());
    Press(upgrade->open_Button.get());
    EXPECT_TRUE(upgrade->IsRunning());
}

TEST_F(ShopTest, ABuyAtExactlyThePricePaysThatPriceAndOneShortBuysNothing) {
    struct Case {
        const char* row;
        std::int32_t money;
        bool bought;
    };
    const Case cases[] = {{"chest", 10, true},      {"chest", 9, false}, {"chest10", 10000, true},
                          {"chest10", 9999, false}, {"coin", 100, true}, {"coin", 99, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " with " + std::to_string(c.money));
        // A purchase raises the row's level and with it the price: the chest goes from 10 to 50.
        // Back at level 0, each case meets the first price again.
        data->currentChestLevel(0);
        data->currentChest10Level(0);
        data->currentDropCoinLevel(0);
        chests->currentChestNumber(0);
        // Adding the negated amount empties the stock, so a bought coin must leave exactly 1.
        loop->AddDropCoin(-loop->currentDropCoinAmount());
        money->SetValue(c.money);
        Open();
        const std::string row = c.row;
        engine::Button* buy = row == "chest"     ? shop->Chest_Button.get()
                              : row == "chest10" ? shop->Chest10_Button.get()
                                                 : shop->DropCoin_Button.get();
        Press(buy);

        std::int32_t chestsGot = row == "chest" ? 1 : row == "chest10" ? 10 : 0;
        // Traced for the chest row: with 10 the price takes everything, leaving 0 money, 1 chest
        // and level 1; with 9 the money stays 9, no chest arrives and the level stays 0.
        EXPECT_EQ(money->GetValue(), c.bought ? 0 : c.money);
        EXPECT_EQ(chests->currentChestNumber(), c.bought ? chestsGot : 0);
        EXPECT_EQ(loop->currentDropCoinAmount(), c.bought && row == "coin" ? 1 : 0);
        std::int32_t level = row == "chest"     ? data->currentChestLevel()
                             : row == "chest10" ? data->currentChest10Level()
                                                : data->currentDropCoinLevel();
        EXPECT_EQ(level, c.bought ? 1 : 0);
        if (c.bought) {
            EXPECT_TRUE(TipsShown().empty());
            // The row shows the next price at once.
            engine::Text* price = row == "chest"     ? shop->pricesChest_Text.get()
                                  : row == "chest10" ? shop->pricesChest10_Text.get()
                                                     : shop->pricesDropCoin_Text.get();
            // The ten-chest row reads 10K both before and after the purchase, so for that row it
            // is the level check above that shows the step.
            EXPECT_EQ(price->text, row == "chest" ? "50" : row == "chest10" ? "10K" : "500");
        } else {
            EXPECT_EQ(TipsShown(), std::vector<std::string>{Text("NotEnoughMoney")});
        }
        // A tip left open would still be listed by TipsShown in the next case, where a successful
        // purchase expects an empty list.
        CloseTips();
        Press(Close(shop));
    }
    // The last cases reset the chest level and number to 0 and bought no chest, so the store must
    // hold 0 too and not a value from an earlier purchase.
    EXPECT_EQ(Saved(PlayerDataManager::saveKey_ChestPrice), 0);
    EXPECT_EQ(Saved(ChestManager::saveKey_ChestNumber), 0);
}

TEST_F(ShopTest, TooLittleMoneyIsToldBeforeAFullStock) {
    FillStock(0);
    // The capacity is read from the filled stock, so the test holds no figure of its own that
    // could drift from the game's.
    const std::int32_t capacity = loop->currentDropCoinAmount();
    struct Case {
        std::int32_t money;
        const char* tip;
    };
    // With 99 both obstacles apply, one coin short of the price and a full stock, and just the
    // money tip may appear. With 100 the price is covered, so the full stock is what refuses the
    // purchase, and the money must stay untouched.
    for (const Case& c : {Case{99, "NotEnoughMoney"}, Case{100, "DropCoinFull"}}) {
        SCOPED_TRACE(c.money);
        money->SetValue(c.money);
        // The shop is not closed between the cases, so on the second pass this has to leave it
        // running.
        Open();
        Press(shop->DropCoin_Button.get());
        EXPECT_EQ(TipsShown(), std::vector<std::string>{Text(c.tip)});
        EXPECT_EQ(money->GetValue(), c.money);
        EXPECT_EQ(loop->currentDropCoinAmount(), capacity);
        EXPECT_EQ(data->currentDropCoinLevel(), 0);
        CloseTips();
    }
}

TEST_F(ShopTest, TheLastChestOfTheDaySellsAndLeavesTheRowSoldOutWithItsLastPrice) {
    // One level below the maximum leaves a single purchase. Its price is 1000, shown as 1K, so
    // 1500 must drop to 500.
    data->currentChestLevel(data->MaxChestLevel - 1);
    money->SetValue(1500);
    Open();
    ASSERT_EQ(shop->pricesChest_Text->text, "1K");
    Press(shop->Chest_Button.get());
    EXPECT_EQ(chests->currentChestNumber(), 1);
    EXPECT_EQ(money->GetValue(), 500);
    EXPECT_EQ(data->currentChestLevel(), data->MaxChestLevel);
    EXPECT_FALSE(Shown(shop->Chest_Button.get()));
    EXPECT_TRUE(shop->BanBuyShow_Chest->activeSelf());
    // At the top level there is no next price, so the label keeps the last one paid.
    EXPECT_EQ(shop->pricesChest_Text->text, "1K");
    // Still sold out when the shop opens again the same day.
    Press(Close(shop));
    Open();
    EXPECT_FALSE(Shown(shop->Chest_Button.get()));
    EXPECT_TRUE(shop->BanBuyShow_Chest->activeSelf());
}

TEST_F(ShopTest, TenChestsForAVideoOnlyWhenItWasWatchedAndAlsoWhenSoldOut) {
    // Starting at the top level hides the buy button for money, while the video button must go on
    // working.
    data->currentChest10Level(data->MaxChest10Level);
    Open();
    ASSERT_FALSE(Shown(shop->Chest10_Button.get()));
    std::int32_t expected = 0;
    for (Mode mode : {Mode::Grant, Mode::Skip, Mode::Fail, Mode::Grant}) {
        SCOPED_TRACE(ModeName(mode));
        video.SetMode(mode);
        Press(shop->Chest10AD_Button.get());
        // The expected number runs 10, 10, 10, 20 over the four modes: a skipped or failed video
        // adds nothing and does not block the one after it.
        if (mode == Mode::Grant) expected += 10;
        EXPECT_EQ(chests->currentChestNumber(), expected);
        EXPECT_EQ(data->currentChest10Level(), data->MaxChest10Level) << "a video is not a purchase";
        EXPECT_TRUE(TipsShown().empty());
    }
    // The counter includes skipped and failed videos. The money was never set in this test, so 200
    // is the starting amount, which no video may change.
    EXPECT_EQ(video.played(), 4);
    EXPECT_EQ(money->GetValue(), 200);
}

TEST_F(ShopTest, TenDropCoinsForAVideoStopAtTheCapacity) {
    Open();
    struct Case {
        Mode mode;
        std::int32_t below;  // how far the stock is from full when pressed
        std::int32_t gained;
        int played;
        bool fullTip;
    };
    // A granted video gives 10 coins, cut to the room left: 15 below full gains 10, 3 below gains
    // 3. At full stock the press is refused before a video starts, so none is played and a tip
    // appears instead.
    const Case cases[] = {
        {Mode::Grant, 15, 10, 1, false}, {Mode::Grant, 3, 3, 1, false}, {Mode::Skip, 15, 0, 1, false},
        {Mode::Fail, 15, 0, 1, false},   {Mode::Grant, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + " " + std::to_string(c.below) + " below full");
        FillStock(c.below);
        std::int32_t before = loop->currentDropCoinAmount();
        video.SetMode(c.mode);
        // The counter runs on across the cases, so each case compares against its value just
        // before the press.
        int played = video.played();
        Press(shop->DropCoinAD_Button.get());
        EXPECT_EQ(loop->currentDropCoinAmount() - before, c.gained);
        EXPECT_EQ(video.played() - played, c.played);
        EXPECT_EQ(TipsShown().size(), c.fullTip ? 1u : 0u);
        EXPECT_EQ(data->currentDropCoinLevel(), 0);
        CloseTips();
    }
}

TEST_F(ShopTest, AStockThatFilledWhileTheVideoPlayedStaysAtCapacity) {
    Open();
    FillStock(5);
    // Holding the video leaves a gap between the press, made with room for 5 coins, and the
    // reward. The stock fills up in that gap, so the limit has to apply again when the reward
    // arrives.
    video.SetMode(Mode::Hold);
    Press(shop->DropCoinAD_Button.get());
    FillStock(0);
    const std::int32_t capacity = loop->currentDropCoinAmount();
    FinishHeldVideos();
    EXPECT_EQ(loop->currentDropCoinAmount(), capacity);
    // The stored amount must be the limited one too, or a restart would load a stock above
    // capacity.
    EXPECT_EQ(Saved(DropCoinManager::saveKey_DropCoinAmount), capacity);
}

TEST_F(ShopTest, ARowShortOfMoneyShowsItsPriceInRed) {
    // 60 covers the first chest price of 10 but neither the 10000 for ten chests nor the 100 for a
    // drop coin.
    money->SetValue(60);
    Open();
    EXPECT_EQ(shop->pricesChest_Text->color, WindowRows::kPrice);
    EXPECT_EQ(shop->pricesChest10_Text->color, WindowRows::kPriceShort);
    EXPECT_EQ(shop->pricesDropCoin_Text->color, WindowRows::kPriceShort);
}

// The money is taken after the bought row shows its next price: every row's colour follows it then.
TEST_F(ShopTest, EveryPriceIsRecolouredAfterTheMoneyChanges) {
    struct Case {
        const char* what;
        std::int32_t money;
        bool chestShort, chest10Short, coinShort;  // after buying one chest at 10
    };
    // Each amount is judged after the 10 is paid, against prices of 50, 10000 and 100. 50 leaves
    // 40, short for all three; 10000 leaves 9990, short for ten chests alone; 10110 leaves 10100,
    // enough for each row.
    const Case cases[] = {
        {"the next chest out of reach", 50, true, true, true},
        {"ten chests out of reach", 10000, false, true, false},
        {"all still in reach", 10110, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second case would pay 50 for its chest and the expected remainder would
        // be wrong.
        data->currentChestLevel(0);
        money->SetValue(c.money);
        Open();
        Press(shop->Chest_Button.get());
        ASSERT_EQ(money->GetValue(), c.money - 10);
        ASSERT_EQ(shop->pricesChest_Text->text, "50");
        auto colour = [](bool isShort) { return isShort ? WindowRows::kPriceShort : WindowRows::kPrice; };
        EXPECT_EQ(shop->pricesChest_Text->color, colour(c.chestShort));
        EXPECT_EQ(shop->pricesChest10_Text->color, colour(c.chest10Short));
        EXPECT_EQ(shop->pricesDropCoin_Text->color, colour(c.coinShort));
        Press(Close(shop));
    }
    // Money that comes while the shop shows brings its prices back in reach.
    money->SetValue(0);
    Open();
    EXPECT_EQ(shop->pricesChest_Text->color, WindowRows::kPriceShort);
    // The shop stays open here, so the colours must follow the money itself and not the opening.
    // 100 covers the chest at 50 and exactly meets the drop coin's 100, which counts as in reach.
    money->Add(100);
    EXPECT_EQ(shop->pricesChest_Text->color, WindowRows::kPrice);
    EXPECT_EQ(shop->pricesDropCoin_Text->color, WindowRows::kPrice);
    EXPECT_EQ(shop->pricesChest10_Text->color, WindowRows::kPriceShort);
}

}  // namespace
}  // namespace economy_test
