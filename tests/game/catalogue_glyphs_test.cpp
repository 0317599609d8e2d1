// The runes of the shipped catalogue wear the glyph of their effect family, so they tell apart at a
// glance: money a coin sign, multipliers a cross, attacks a sword, monsters a skull, thieves a hand,
// police a shield, movers an arrow pointing their push, portals a swirl, copies twin circles, gravity
// a down-arrow, walls a wall; a rune mixing money with another family shows the other one.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {

TEST(CatalogueGlyphs, EachRuneShowsItsFamilysGlyphAndPushesPointTheirWay) {
    const std::map<std::string, std::string> family = {
        {"AddMoney_EffectSO", "coin"},        {"AddMoney_Growth", "coin"},
        {"AddMoney_ChainLength", "coin"},     {"AddMoney_TwoStage", "coin"},
        {"Lottery_AddMoney", "coin"},         {"AddMoney_ByEType", "coin"},
        {"AddMoney_ByRarity", "coin"},        {"MultipleMoney_ETSO", "cross"},
        {"MultipleMoney_Random", "cross"},    {"AddAwardMultiple_ETSO", "cross"},
        {"Attack_ByEType", "sword"},          {"HurtAddMoney_Monster", "skull"},
        {"FinalityCoin_Monster", "skull"},    {"Rob_Monster", "skull"},
        {"Thief_NearbyCalled", "hand"},       {"Police_NearbyCaller", "shield"},
        {"AddForce_Mover", "arrow"},          {"DimensionDoor_ETSO", "swirl"},
        {"Portal_EffectSO", "swirl"},         {"Copy_EffectSO", "twinCircles"},
        {"ChangeGravityScale_ETSO", "downArrow"}, {"AddLevelWall_ETSO", "wall"}};
    std::ifstream in(std::string(ZORBEL_CONTENT_DIR) + "/catalogue/EffectTriggerListSO.json");
    ASSERT_TRUE(in);
    const nlohmann::json catalogue = nlohmann::json::parse(in);
    int pushes = 0;
    for (const auto& rune : catalogue.at("effects")) {
        const std::string name = rune.at("Name");
        SCOPED_TRACE(name);
        std::string want = "coin";
        for (const auto& effect : rune.at("effects")) {
            auto it = family.find(effect.at("type").get<std::string>());
            ASSERT_NE(it, family.end()) << "an effect of no known family: " << effect.at("type");
            if (it->second != "coin") {
                want = it->second;
                break;
            }
        }
        const auto& sprite = rune.at("sprite");
        EXPECT_EQ(sprite.value("glyph", ""), want);
        if (want != "arrow") continue;
        // A push to the left: the glyph turned half round and the triangle's corner to the left.
        const bool left = rune.at("effects").at(0).at("direction").at(0).get<float>() < 0;
        EXPECT_EQ(sprite.value("glyphAngle", 0), left ? 180 : 0);
        EXPECT_EQ(sprite.value("angle", 0), left ? 90 : -90);
        ++pushes;
    }
    EXPECT_EQ(pushes, 2);
}

}  // namespace
