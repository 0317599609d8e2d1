/*
 * Checks the rune details window by opening it and reading back its texts. Some tests tap a placed
 * rune on the board, which also exercises the conditions for opening; others hand a trigger
 * straight to OpenEffectInfo_UIWindow. A nonzero base earning takes the first description line,
 * and effects follow in order until the five lines run out. Closing the window blanks it, but
 * opening another rune over it does not, so tests that show several runes close it between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EconomyScene.h"
#include "EffectTrigger/EffectTriggerRarityExtend.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/AddMoney_EffectSO.h"
#include "EffectTrigger/EffectTriggerTypeExtend.h"

namespace economy_test {
namespace {

using engine::LogType;

// Adds a builder of triggers with known numbers and readers for the window's lines. Expected texts
// come from the language tables rather than literals, so the checks compare keys and values, not
// wording.
class InfoWindowTest : public EconomyTest {
  protected:
    // A trigger of base earning `earn` whose effects add 1, 2, 3... money.
    EffectTrigger* Made(std::int32_t earn, int effects) {
        // A template, as the catalogue holds them (the manual shows those).
        auto* go = engine::GameObject::CreatePrefab("Made");
        auto* sprite = go->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = test::SolidSprite();
        auto* t = go->AddComponent<EffectTrigger>();
        // Linked by hand because the window takes its icon from this renderer's sprite.
        t->spriteRenderer = sprite;
        t->Name = "Rune_Gold";
        t->earn = earn;
        // Rising values make each effect's line distinct, so a swapped, missing or cut-off line
        // shows in the comparison.
        for (int i = 1; i <= effects; ++i) {
            auto e = std::make_shared<AddMoney_EffectSO>();
            e->Value = i;
            t->_effects_Original.push_back(e);
        }
        return t;
    }
    // Returns blank lines too, so a comparison also fixes each text's position.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (auto& l : info->SOIntroduces) out.push_back(l->text);
        return out;
    }
    // A money effect's line, and the base earning's.
    static std::string Earn(std::int32_t v) {
        return Common::LanguageManager::GetStringByKey("AddMoneySO", {std::to_string(v)});
    }
    static std::string Base(std::int32_t v) {
        return Common::LanguageManager::GetStringByKey(EffectTriggerInfo_UIWindow::earnKey, {std::to_string(v)});
    }
};

TEST_F(InfoWindowTest, ATapOnAPlacedRuneOutsideAPlayOpensItsDetails) {
    board->SwitchLevel(MakeLevel(0, {{-1, 2}, {1, 2}}));
    EffectTrigger* sprout = board->GetEffectTrigger(3, Slot(0));
    Tap({-1, 2});
    ASSERT_TRUE(info->IsRunning());
    EXPECT_TRUE(log.Contains("OpenEffectInfo：Rune_Sprout"));
    EXPECT_EQ(info->name_Text->text, Text("Rune_Sprout"));
    EXPECT_EQ(info->rarity_Text->text, EffectTriggerRarityExtend::GetString(EffectTriggerRarity::Common));
    EXPECT_EQ(info->type_Text->text, "");
    EXPECT_EQ(info->useNumber_Text->text, Common::LanguageManager::GetStringByKey("ValidTimes_P1", {"3"}));
    EXPECT_EQ(info->icon_Image->sprite, sprout->spriteRenderer->sprite);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], Base(1));
    EXPECT_EQ(lines[1], Common::LanguageManager::GetStringByKey("AddMoney_Growth", {"1", "1"}));
    EXPECT_EQ(lines[2], "");
    Press(Close(info));
    EXPECT_FALSE(info->IsRunning());
    EXPECT_EQ(info->name_Text->text, "");
    EXPECT_EQ(info->icon_Image->sprite, nullptr);
    // Closing blanks all five lines, not just the two this rune filled.
    EXPECT_EQ(Lines(), std::vector<std::string>(5, ""));
}

TEST_F(InfoWindowTest, NoDetailsDuringAPlayNorThroughAnOpenWindow) {
    board->SwitchLevel(MakeLevel(0, {{-1, 2}}));
    board->GetEffectTrigger(10, Slot(0));
    StartPlay();
    Tap({-1, 2});
    EXPECT_FALSE(info->IsRunning());
    EndPlay();

    Press(shop->open_Button.get());
    Tap({-1, 2});
    EXPECT_FALSE(info->IsRunning()) << "the shop's dim takes the press";
    Press(Close(shop));
    // The same tap now succeeds, which shows that the play and the shop blocked the earlier ones,
    // not a missed cell.
    Tap({-1, 2});
    EXPECT_TRUE(info->IsRunning());
    EXPECT_EQ(info->type_Text->text, EffectTriggerTypeExtend::GetString(EffectTriggerType::None));
}

TEST_F(InfoWindowTest, TheEarningTakesTheFirstLineAndEffectsFillTheRestUpToTheLastLine) {
    struct Case {
        std::int32_t earn;
        int effects;
        std::vector<std::string> lines;
    };
    auto e = Earn;
    auto b = Base;
    // Only an earning of zero gives up its line; -2 still takes one. With earning 7 and six
    // effects, seven texts compete for five lines, so effects 5 and 6 are left out.
    const Case cases[] = {
        {0, 3, {e(1), e(2), e(3), "", ""}}, {5, 3, {b(5), e(1), e(2), e(3), ""}},
        {-2, 1, {b(-2), e(1), "", "", ""}}, {7, 6, {b(7), e(1), e(2), e(3), e(4)}},
        {0, 0, {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("earn " + std::to_string(c.earn) + ", " + std::to_string(c.effects) + " effects");
        info->OpenEffectInfo_UIWindow(Made(c.earn, c.effects));
        EXPECT_EQ(Lines(), c.lines);
        // Without closing, the -2 case would still show effects 2 and 3 from the case before it on
        // its third and fourth lines.
        Press(Close(info));
    }
    // Running out of lines must not be logged as an error either.
    for (const auto& l : log.lines())
        if (l.type == LogType::Error) ADD_FAILURE() << l.text;
}

// Lines the next rune does not fill keep the last rune's text until the window closes; players and
// the manual rely on the window reading exactly as it does.
TEST_F(InfoWindowTest, ARuneOpenedOverAnotherLeavesItsUnfilledLinesAsTheyWere) {
    info->OpenEffectInfo_UIWindow(Made(9, 3));
    info->OpenEffectInfo_UIWindow(Made(0, 1));
    // The first rune leaves base 9, then 1, 2, 3 and a blank. The second has no base earning and
    // one effect, so it overwrites the first line only, and 1 appears twice.
    EXPECT_EQ(Lines(), (std::vector<std::string>{Earn(1), Earn(1), Earn(2), Earn(3), ""}));
}

TEST_F(InfoWindowTest, TheAuthoredEffectsStayAsLoaded) {
    // The description is read from the template's shared assets; the board's copies and the assets
    // themselves keep their state.
    board->SwitchLevel(MakeLevel(0, {{-1, 2}}));
    EffectTrigger* placed = board->GetEffectTrigger(1, Slot(0));
    rt.RunFrames(1);
    const EffectTriggerSO* shared = placed->_effects_Original.at(0).get();
    // Tested before and after the opening, so a failure tells whether placing the rune or showing
    // it bound the shared asset.
    EXPECT_EQ(shared->boundTrigger(), nullptr);
    info->OpenEffectInfo_UIWindow(placed);
    EXPECT_EQ(shared->boundTrigger(), nullptr);
    EXPECT_EQ(Lines()[1], Earn(2));
}

// A rune whose base earning and money effect add the same amount (the Gold Rune: 6 and 6) still tells
// the two apart: no rune of the catalogue shows two lines that read the same, in either language.
TEST_F(InfoWindowTest, NoRuneOfTheCatalogueShowsTwoLinesAlike) {
    for (const char* locale : {"en", "zh-Hans"}) {
        ASSERT_TRUE(engine::Localization::SetSelectedLocale(locale));
        // An empty catalogue would let the loop pass without comparing anything.
        ASSERT_FALSE(catalogue->effects.empty());
        for (const auto& rune : catalogue->effects) {
            info->OpenEffectInfo_UIWindow(rune.get());
            std::vector<std::string> filled;
            // Blank lines are left out, since two unfilled lines would count as alike.
            for (const std::string& line : Lines())
                if (!line.empty()) filled.push_back(line);
            for (std::size_t i = 0; i < filled.size(); ++i)
                for (std::size_t j = i + 1; j < filled.size(); ++j)
                    EXPECT_NE(filled[i], filled[j]) << locale << " " << rune->Name;
            // Clears the lines so that leftovers from this rune are not compared with the next
            // one's.
            Press(Close(info));
        }
    }
    // Outside the loop this name is the fixture's own locale, which is put back after the
    // switches.
    engine::Localization::SetSelectedLocale(locale);
}

TEST_F(InfoWindowTest, AWindowWithoutLineObjectsShowsTheTopAndLogsInsteadOfFailing) {
    // Destruction has to be immediate: the loop ends only when the child count falls.
    while (info->SOIntroduceRoot->childCount() > 0)
        engine::DestroyImmediate(info->SOIntroduceRoot->GetChild(0)->gameObject());
    // The list is emptied as well, so the window finds line objects neither there nor under the
    // root.
    info->SOIntroduces.clear();
    info->OpenEffectInfo_UIWindow(Made(4, 2));
    EXPECT_TRUE(info->IsRunning());
    EXPECT_EQ(info->name_Text->text, Text("Rune_Gold"));
    EXPECT_TRUE(log.Contains(LogType::Error, "no description line 0"));
}

}  // namespace
}  // namespace economy_test
