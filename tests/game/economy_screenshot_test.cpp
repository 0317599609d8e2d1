// The economy windows as the software renderer draws them, in both languages: each window's panel,
// title, labels and buttons are on the screen where they belong, and colour tags show as colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "EconomyScene.h"
#include "EffectTrigger/EffectTriggerRarityExtend.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"

namespace economy_test {
namespace {

using engine::Color;
using engine::Color32;
using engine::RectInt;
namespace Look = UIWindowBuilder::Look;

bool Near(Color32 a, Color32 b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
Color32 Of(Color c) { return Color32::FromColor(c); }

RectInt ScreenRect(const engine::Component* c) {
    auto k = dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners();
    return {static_cast<int>(std::ceil(k[0].x)), static_cast<int>(std::ceil(k[0].y)),
            static_cast<int>(k[2].x - k[0].x) - 1, static_cast<int>(k[2].y - k[0].y) - 1};
}

class EconomyShot : public EconomyTest, public ::testing::WithParamInterface<const char*> {
  protected:
    EconomyShot() { locale = GetParam(); }

    // A real PNG from the software renderer, read back from disk. With ZORBEL_KEEP_SHOTS set to a
    // folder, a copy stays there for a person to look at.
    engine::Texture Shot(const std::string& name) {
        rt.RunFrames(1);
        engine::Texture t = rt.Get<engine::RenderModule>().Capture(540, 960);
        std::string file = name + "." + locale + ".png";
        std::string path = store.dir.file(file);
        EXPECT_TRUE(t.SavePNG(path));
        if (const char* keep = std::getenv("ZORBEL_KEEP_SHOTS"); keep && *keep)
            t.SavePNG((std::filesystem::path(keep) / file).string());
        auto back = engine::Texture::LoadPNG(path);
        EXPECT_TRUE(back.has_value());
        return back ? *back : t;
    }
    static int Ink(const engine::Texture& shot, const engine::Component* c, Color colour, int tol = 40) {
        RectInt r = ScreenRect(c);
        int n = 0;
        for (int y = r.y; y < r.yMax(); ++y)
            for (int x = r.x; x < r.xMax(); ++x) n += Near(shot.GetPixel(x, y), Of(colour), tol);
        return n;
    }
    // The panel's colour inside its left edge and the title's text in its bar.
    void ExpectPanel(const engine::Texture& shot, const engine::Component* window) {
        const engine::Component* panel = Find<engine::Image>(window, "Panel");
        ASSERT_NE(panel, nullptr);
        RectInt r = ScreenRect(panel);
        EXPECT_TRUE(Near(shot.GetPixel(r.x + 4, r.y + r.height / 3), Of(Look::kPanel), 6));
        EXPECT_GT(Ink(shot, Find<engine::Text>(window, "Panel/TitleBar/Title"), Look::kText), 60);
        // The close cross, where there is one.
        if (engine::Button* close = Close(window)) {
            EXPECT_GT(Ink(shot, close, Look::kText), 20);
        }
        // Around the panel the board still shows, dimmed.
        EXPECT_FALSE(Near(shot.GetPixel(3, 480), Of(Look::kPanel), 6));
    }
    // A button's own colour at its left and its caption's ink.
    void ExpectButton(const engine::Texture& shot, const engine::Button* b, Color colour, int ink = 25) {
        ASSERT_TRUE(Shown(b)) << b->gameObject()->name;
        RectInt r = ScreenRect(b);
        EXPECT_TRUE(Near(shot.GetPixel(r.x + 6, r.y + r.height / 2), Of(colour), 8)) << b->gameObject()->name;
        EXPECT_GT(Ink(shot, b, Look::kText), ink) << b->gameObject()->name;
    }
};

TEST_P(EconomyShot, TheShopShowsItsRowsPricesButtonsAndASoldOutMark) {
    data->currentChestLevel(data->MaxChestLevel);
    Press(shop->open_Button.get());
    engine::Texture shot = Shot("shop");
    ExpectPanel(shot, shop);
    // 200 money: ten chests are out of reach (red), a drop coin is not (gold).
    EXPECT_GT(Ink(shot, shop->pricesChest10_Text.get(), WindowRows::kPriceShort), 60);
    EXPECT_GT(Ink(shot, shop->pricesDropCoin_Text.get(), WindowRows::kPrice), 60);
    for (engine::Button* b : {shop->Chest10_Button.get(), shop->DropCoin_Button.get()})
        ExpectButton(shot, b, Look::kButton);
    for (engine::Button* b : {shop->Chest10AD_Button.get(), shop->DropCoinAD_Button.get()})
        ExpectButton(shot, b, Look::kAdvertButton, 15);
    // The chest row is sold out: the grey mark with its words where the button was.
    const engine::Component* mark = shop->BanBuyShow_Chest->transform();
    EXPECT_GT(Ink(shot, mark, Color::FromHex(0x55607A), 8), 2000);
    EXPECT_GT(Ink(shot, mark, Look::kSecondaryText, 30), 20);
    for (const char* row : {"Panel/Row_Chest/Name", "Panel/Row_Chest10/Name", "Panel/Row_DropCoin/Name"})
        EXPECT_GT(Ink(shot, Find<engine::Text>(shop, row), Look::kText), 60) << row;
}

TEST_P(EconomyShot, TheUpgradeWindowShowsEachLevelItsPriceAndBothButtons) {
    money->SetValue(1000);
    Press(upgrade->open_Button.get());
    engine::Texture shot = Shot("upgrade");
    ExpectPanel(shot, upgrade);
    for (const engine::Text* t : {upgrade->currentAwardLevel_Text.get(), upgrade->currentCapacity_Text.get(),
                                  upgrade->currentEarn_Text.get()})
        EXPECT_GT(Ink(shot, t, Look::kText, 100), 8) << t->gameObject()->name;
    EXPECT_GT(Ink(shot, upgrade->HighMultiple_Text.get(), Look::kGold, 80), 8);
    for (const engine::Text* t : {upgrade->pricesAwardLevel_Text.get(), upgrade->pricesCapacity_Text.get(),
                                  upgrade->pricesEarnLevel_Text.get()})
        EXPECT_GT(Ink(shot, t, WindowRows::kPrice), 40) << t->text;
    for (engine::Button* b : {upgrade->AwardLevel_Button.get(), upgrade->CapacityLevel_Button.get(),
                              upgrade->EarnLevel_Button.get()})
        ExpectButton(shot, b, Look::kButton);
    for (engine::Button* b : {upgrade->AwardLevelAD_Button.get(), upgrade->CapacityLevelAD_Button.get(),
                              upgrade->EarnLevelAD_Button.get()})
        ExpectButton(shot, b, Look::kAdvertButton, 15);
}

TEST_P(EconomyShot, TheChestWindowAndTheRewardOverIt) {
    board->SwitchLevel(MakeLevel(0, {{-1, 2}}));
    chests->currentChestNumber(3);
    Press(chestWindow->open_Button.get());
    engine::Texture shot = Shot("chest");
    ExpectPanel(shot, chestWindow);
    EXPECT_GT(Ink(shot, chestWindow->chestETNumber_Text.get(), Look::kGold), 150);
    ExpectButton(shot, chestWindow->OpenET_Button.get(), Look::kButton, 40);
    EXPECT_GT(Ink(shot, chestWindow->OpenInfo_Button.get(), Look::kText), 20);

    Press(chestWindow->OpenET_Button.get());
    engine::Texture reward_ = Shot("chest_reward");
    ExpectPanel(reward_, reward);
    // The copper rune: a white hexagon with a copper rim, drawn large.
    EXPECT_GT(Ink(reward_, reward->RewardShow_Image.get(), Color::FromHex(0xFFFFFF), 12), 4000);
    EXPECT_GT(Ink(reward_, reward->RewardShow_Image.get(), Color::FromHex(0xB87333), 30), 300);
    ExpectButton(reward_, reward->Retention_Button.get(), Look::kButton, 40);
    ExpectButton(reward_, reward->Forgo_Button.get(), Look::kButton, 40);
    ExpectButton(reward_, reward->Upgrade_Button.get(), Look::kAdvertButton, 30);
    EXPECT_GT(Ink(reward_, Find<engine::Text>(reward, "Panel/Hint"), Look::kSecondaryText, 30), 60);
}

TEST_P(EconomyShot, TheInfoWindowDrawsTheRuneTheRarityInItsColourAndTheLines) {
    board->SwitchLevel(MakeLevel(0, {{-1, 2}}));
    board->GetEffectTrigger(1, Slot(0));  // the silver rune: rare, base earning 4, one effect
    Tap({-1, 2});
    ASSERT_TRUE(info->IsRunning());
    engine::Texture shot = Shot("info");
    ExpectPanel(shot, info);
    const Color rare = EffectTriggerRarityExtend::GetColor(EffectTriggerRarity::Rare);
    EXPECT_GT(Ink(shot, info->icon_Image.get(), rare, 12), 4000);
    // The colour tag shows as colour, not as text: the rarity's name is in the rarity's green only.
    EXPECT_GT(Ink(shot, info->rarity_Text.get(), rare, 40), 40);
    EXPECT_LT(Ink(shot, info->rarity_Text.get(), Look::kText, 30), 5);
    EXPECT_GT(Ink(shot, info->name_Text.get(), Look::kText), 150);
    EXPECT_GT(Ink(shot, info->useNumber_Text.get(), Look::kSecondaryText, 30), 60);
    EXPECT_GT(Ink(shot, info->SOIntroduces[0].get(), Look::kText), 100);
    EXPECT_GT(Ink(shot, info->SOIntroduces[1].get(), Look::kText), 100);
    EXPECT_EQ(Ink(shot, info->SOIntroduces[2].get(), Look::kText), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, EconomyShot, ::testing::Values("en", "zh-Hans"), [](const auto& info) {
    return std::string(info.param == std::string("en") ? "English" : "Chinese");
});

}  // namespace
}  // namespace economy_test
