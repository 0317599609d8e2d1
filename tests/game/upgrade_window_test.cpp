/*
 * Drives the upgrade window by pressing its buttons and checks what follows: the level, the money,
 * the labels, the tips and the price colours. The fixture's window, player data, money and fake
 * advert are shared state, so a test prepares levels and money first, opens the window, then
 * presses. Tests that loop over cases also close the window and put the levels back, because one
 * fixture serves the whole loop.
 */
#include <gtest/gtest.h>

#include <string>

#include "EconomyScene.h"

namespace economy_test {
namespace {

using Mode = FakeAdvert::Mode;

class UpgradeTest : public EconomyTest {
  protected:
    // ASSERT_TRUE needs a function that returns void, and its failure leaves this helper only: the
    // calling test carries on.
    void Open() {
        Press(upgrade->open_Button.get());
        ASSERT_TRUE(upgrade->IsRunning());
    }
    // One upgrade row's widgets and level getter, so that the same steps can run on different
    // rows. The pointers are borrowed from the window.
    struct Row {
        const char* name;
        engine::Button* buy;
        engine::Button* video;
        engine::Text* price;
        // The level accessors are overloaded, a getter and a setter under one name; this const,
        // no-argument type is what picks the getter.
        std::int32_t (PlayerDataManager::*level)() const;
        std::int32_t max;
    };
    Row Award() {
        return {"award",
                upgrade->AwardLevel_Button.get(),
                upgrade->AwardLevelAD_Button.get(),
                upgrade->pricesAwardLevel_Text.get(),
                &PlayerDataManager::currentAwardLevel,
                data->MaxAwardLevel};
    }
    Row Capacity() {
        return {"capacity",
                upgrade->CapacityLevel_Button.get(),
                upgrade->CapacityLevelAD_Button.get(),
                upgrade->pricesCapacity_Text.get(),
                &PlayerDataManager::currentCapacityLevel,
                data->MaxCapacityLevel};
    }
    Row Earn() {
        return {"earn",
                upgrade->EarnLevel_Button.get(),
                upgrade->EarnLevelAD_Button.get(),
                upgrade->pricesEarnLevel_Text.get(),
                &PlayerDataManager::currentEarnLevel,
                data->MaxEarnLevel};
    }
};

TEST_F(UpgradeTest, OpeningShowsEachRowsValueAndNextPrice) {
    Open();
    EXPECT_TRUE(log.Contains("OpenUpgrade_UIWindow"));
    EXPECT_EQ(upgrade->currentAwardLevel_Text->text, "0");
    EXPECT_EQ(upgrade->HighMultiple_Text->text, "x2");
    EXPECT_EQ(upgrade->Multiple_Text->text, "x1");
    EXPECT_EQ(upgrade->currentCapacity_Text->text, "20");
    EXPECT_EQ(upgrade->currentEarn_Text->text, "1");
    EXPECT_EQ(upgrade->pricesAwardLevel_Text->text, "100");
    EXPECT_EQ(upgrade->pricesCapacity_Text->text, "500");
    EXPECT_EQ(upgrade->pricesEarnLevel_Text->text, "50");
}

// The two cases of a row sit on either side of the comparison: 100 against a price of 100 is
// enough and leaves 0, while 99 is refused and stays 99.
TEST_F(UpgradeTest, ARaiseAtExactlyThePriceTakesItAllAndOneShortRaisesNothing) {
    struct Case {
        const char* row;
        std::int32_t money;
        bool raised;
        const char* value;      // the row's shown value afterwards
        const char* nextPrice;  // its price label afterwards
    };
    const Case cases[] = {
        {"award", 100, true, "1", "300"},    {"award", 99, false, "0", "100"},
        {"capacity", 500, true, "30", "2K"}, {"capacity", 499, false, "20", "500"},
        {"earn", 50, true, "2", "100"},      {"earn", 49, false, "1", "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " with " + std::to_string(c.money));
        // Without the reset the award raise in the first case would carry over, and the second
        // would start at level 1 with a price of 300 instead of 100.
        data->currentAwardLevel(0);
        data->currentCapacityLevel(0);
        data->currentEarnLevel(0);
        money->SetValue(c.money);
        Open();
        const std::string row = c.row;
        Row r = row == "award" ? Award() : row == "capacity" ? Capacity() : Earn();
        engine::Text* value = row == "award"      ? upgrade->currentAwardLevel_Text.get()
                              : row == "capacity" ? upgrade->currentCapacity_Text.get()
                                                  : upgrade->currentEarn_Text.get();
        Press(r.buy);
        EXPECT_EQ((data->*r.level)(), c.raised ? 1 : 0);
        EXPECT_EQ(money->GetValue(), c.raised ? 0 : c.money);
        EXPECT_EQ(value->text, c.value);
        EXPECT_EQ(r.price->text, c.nextPrice);
        EXPECT_EQ(TipsShown().size(), c.raised ? 0u : 1u);
        if (!c.raised) {
            EXPECT_EQ(TipsShown().front(), Text("NotEnoughMoney"));
        }
        // A refused case is followed by one that expects no tips, so the tip has to go before the
        // next pass.
        CloseTips();
        Press(Close(upgrade));
    }
}

TEST_F(UpgradeTest, TheAwardRaiseShowsTheMultiplesOfTheNewLevel) {
    // Exactly the first two award prices, so both presses can be paid for. The multiples go from
    // x2 and x1 at level 0 to x2 and x2, then x3 and x2: one press moves one of them.
    money->SetValue(100 + 300);
    Open();
    Press(upgrade->AwardLevel_Button.get());
    EXPECT_EQ(upgrade->HighMultiple_Text->text, "x2");
    EXPECT_EQ(upgrade->Multiple_Text->text, "x2");
    Press(upgrade->AwardLevel_Button.get());
    EXPECT_EQ(upgrade->HighMultiple_Text->text, "x3");
    EXPECT_EQ(upgrade->Multiple_Text->text, "x2");
    EXPECT_EQ(Saved(PlayerDataManager::saveKey_AwardLevel), 2);
}

TEST_F(UpgradeTest, ACapacityRaiseShowsOnTheDropButtonAtOnceButAddsNoCoins) {
    // The drop label is built by hand here; it shows coins held over capacity, so a raise turns
    // 4/20 into 4/30.
    auto* label = engine::GameObject::Create("DropCoin_Text");
    label->ReplaceTransform<engine::RectTransform>();
    loop->dropCoin_Text = label->AddComponent<engine::Text>();
    loop->AddDropCoin(4);
    ASSERT_EQ(loop->dropCoin_Text->text, "4/20");
    money->SetValue(500);
    Open();
    Press(upgrade->CapacityLevel_Button.get());
    EXPECT_EQ(loop->dropCoin_Text->text, "4/30");
    EXPECT_EQ(loop->currentDropCoinAmount(), 4);
}

TEST_F(UpgradeTest, AtTheMaximumBothButtonsGoAndTheLastPriceStays) {
    for (bool byVideo : {false, true}) {
        SCOPED_TRACE(byVideo ? "by video" : "for money");
        // Set again in both passes, since the first ends at the maximum, where the buttons are
        // hidden.
        data->currentCapacityLevel(data->MaxCapacityLevel - 1);
        money->SetValue(1'000'000);
        Open();
        Row r = Capacity();
        ASSERT_TRUE(Shown(r.buy));
        ASSERT_TRUE(Shown(r.video));
        EXPECT_EQ(r.price->text, "30K");
        Press(byVideo ? r.video : r.buy);
        EXPECT_EQ(data->currentCapacityLevel(), data->MaxCapacityLevel);
        EXPECT_FALSE(Shown(r.buy));
        EXPECT_FALSE(Shown(r.video));
        EXPECT_EQ(r.price->text, "30K");
        EXPECT_EQ(upgrade->currentCapacity_Text->text, "90");
        EXPECT_EQ(money->GetValue(), byVideo ? 1'000'000 : 1'000'000 - 30000);
        Press(Close(upgrade));
    }
}

TEST_F(UpgradeTest, AVideoRaisesALevelOnlyWhenItWasWatched) {
    Open();
    std::int32_t expected = 0;
    // The expected level runs 1, 1, 1, 2: the last Grant shows that a skipped or failed video does
    // not block a later one.
    for (Mode mode : {Mode::Grant, Mode::Skip, Mode::Fail, Mode::Grant}) {
        SCOPED_TRACE(ModeName(mode));
        video.SetMode(mode);
        Press(upgrade->EarnLevelAD_Button.get());
        if (mode == Mode::Grant) ++expected;
        EXPECT_EQ(data->currentEarnLevel(), expected);
        // The label shows the earn value, not the level: at level 0 it reads 1.
        EXPECT_EQ(upgrade->currentEarn_Text->text, std::to_string(data->GetDropCoinEarn()));
    }
    // The starting balance, untouched although it would cover the first earn price of 50.
    EXPECT_EQ(money->GetValue(), 200);
    EXPECT_TRUE(TipsShown().empty());
}

// The money is taken after the raised row shows its next price: every row's colour follows it then.
TEST_F(UpgradeTest, EveryPriceIsRecolouredAfterTheMoneyChanges) {
    // Enough for the award price of 100 exactly. Buying earn for 50 leaves 50, which is below all
    // three prices: 100, 100 and 500.
    money->SetValue(100);
    Open();
    ASSERT_EQ(upgrade->pricesAwardLevel_Text->color, WindowRows::kPrice);
    Press(upgrade->EarnLevel_Button.get());
    ASSERT_EQ(money->GetValue(), 50);
    ASSERT_EQ(upgrade->pricesEarnLevel_Text->text, "100");
    EXPECT_EQ(upgrade->pricesEarnLevel_Text->color, WindowRows::kPriceShort);
    EXPECT_EQ(upgrade->pricesAwardLevel_Text->color, WindowRows::kPriceShort);
    EXPECT_EQ(upgrade->pricesCapacity_Text->color, WindowRows::kPriceShort);
    // Brings the balance to 500, equal to the capacity price, so equality counts as affordable. No
    // button is pressed: the open window follows the money itself.
    money->Add(450);
    EXPECT_EQ(upgrade->pricesEarnLevel_Text->color, WindowRows::kPrice);
    EXPECT_EQ(upgrade->pricesAwardLevel_Text->color, WindowRows::kPrice);
    EXPECT_EQ(upgrade->pricesCapacity_Text->color, WindowRows::kPrice);
}

}  // namespace
}  // namespace economy_test
