/*
 * Checks the helpers that turn a trigger's rarity and type into colours and rich text, and the
 * test for shared type flags. Names come from the shipped string tables, so the fixture points
 * localization at them and selects English before each test, then clears that choice afterwards.
 * One test switches the language halfway through to show that the type text follows it.
 */
#include <gtest/gtest.h>

#include <string>

#include "EffectTrigger/EffectTriggerRarityExtend.h"
#include "EffectTrigger/EffectTriggerTypeExtend.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "engine/Engine.h"
#include "engine/app/Settings.h"
#include "engine/localization/Localization.h"

namespace {

class RarityAndType : public ::testing::Test {
  protected:
    // The folder and the locale are set before the reset, so the first lookup in a test already
    // uses both.
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        engine::Localization::SetFolder(std::string(ZORBEL_CONTENT_DIR) + "/strings");
        engine::Settings::Set("locale", "en");
        engine::Localization::Reset();
    }
    void TearDown() override {
        engine::Settings::Clear();
        engine::Localization::Reset();
    }
    // As a member, the runtime is built before SetUp and destroyed after TearDown, so it outlives
    // the calls made in both.
    engine::Runtime rt;
};

TEST_F(RarityAndType, EachRarityHasItsColourAndColouredName) {
    // The colour is given twice, as hex text and as decimal channels: 3DD031 is 61, 208, 49.
    struct Row {
        EffectTriggerRarity rarity;
        std::string rgb;
        int r, g, b;
        std::string text;
    };
    const Row rows[] = {
        {EffectTriggerRarity::Common, "FFFFFF", 255, 255, 255, "<color=#FFFFFF>Common</color>"},
        {EffectTriggerRarity::Rare, "3DD031", 61, 208, 49, "<color=#3DD031>Rare</color>"},
        {EffectTriggerRarity::Epic, "2186F7", 33, 134, 247, "<color=#2186F7>Epic</color>"},
        {EffectTriggerRarity::Legendary, "FFB020", 255, 176, 32, "<color=#FFB020>Legendary</color>"},
        {EffectTriggerRarity::Limited, "FF2E2C", 255, 46, 44, "<color=#FF2E2C>Limited</color>"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(EffectTriggerRarityExtend::GetColorRGB(row.rarity), row.rgb);
        EXPECT_EQ(EffectTriggerRarityExtend::GetString(row.rarity), row.text);
        engine::Color c = EffectTriggerRarityExtend::GetColor(row.rarity);
        // Colour channels are floats from 0 to 1. Scaling back by 255 can leave a tiny rounding
        // error, hence the tolerance.
        EXPECT_NEAR(c.r * 255, row.r, 0.01);
        EXPECT_NEAR(c.g * 255, row.g, 0.01);
        EXPECT_NEAR(c.b * 255, row.b, 0.01);
        EXPECT_EQ(c.a, 1);
    }
    // A value without a name is white and looks up its number.
    auto unnamed = static_cast<EffectTriggerRarity>(9);
    EXPECT_EQ(EffectTriggerRarityExtend::GetColorRGB(unnamed), "FFFFFF");
    EXPECT_EQ(EffectTriggerRarityExtend::Name(unnamed), "9");
}

TEST_F(RarityAndType, TypeTextsListTheSetFlagsInValueOrder) {
    using T = EffectTriggerType;
    EXPECT_EQ(EffectTriggerTypeExtend::GetString(T::None), "");
    EXPECT_EQ(EffectTriggerTypeExtend::GetString(T::Monster), "<color=#B83EB9>Monster</color>");
    // Combining flags loses the order they were written in, so Person comes first here too. One
    // colour tag wraps the whole list.
    EXPECT_EQ(EffectTriggerTypeExtend::GetString(T::Monster | T::Person), "<color=#B83EB9>Person,Monster</color>");
    engine::Settings::Set("locale", "zh");
    engine::Localization::Reset();
    EXPECT_EQ(EffectTriggerTypeExtend::GetString(T::Person | T::Monster),
              "<color=#B83EB9>" + Common::LanguageManager::GetStringByKey("Person") + "," +
                  Common::LanguageManager::GetStringByKey("Monster") + "</color>");
    // Guards the comparison above: if lookups merely returned their key, both sides would still
    // match.
    EXPECT_NE(Common::LanguageManager::GetStringByKey("Person"), "Person");
}

TEST_F(RarityAndType, ContainmentIsASharedBit) {
    using T = EffectTriggerType;
    struct Case {
        T a, b;
        bool shared;
    };
    // One common bit is enough in either direction, so a single flag matches a combination that
    // includes it. None against None is false although the values are equal, because 0 & 0 has no
    // bit set.
    const Case cases[] = {{T::Person | T::Monster, T::Monster, true},
                          {T::Person, T::Monster, false},
                          {T::None, T::None, false},
                          {T::Person, T::Person | T::Monster, true}};
    for (const auto& c : cases) EXPECT_EQ(EffectTriggerTypeExtend::IsContain(c.a, c.b), c.shared);
}

}  // namespace
