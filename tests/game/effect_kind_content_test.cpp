/*
 * Feeds the catalogue loader one small document per case and checks how each kind of effect reads
 * its fields. A document holds a single trigger with a single effect, which fixes the error path
 * to effects[0].effects[0]. A good effect must load and report the type name it was written with,
 * and a bad one must be reported by its field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectTrigger/EffectTriggerListSO.h"
#include "support/BoardFixture.h"

namespace {

using nlohmann::json;

class EffectKindContent : public test::BoardFixture {};

// A catalogue of one trigger with one bad effect: the error names the file, the trigger and the field.
TEST_F(EffectKindContent, EveryKindLoadsAndABadFieldIsNamedWithItsTrigger) {
    struct Case {
        json effect;
        std::string field;  // empty: the effect must load
    };
    // The bad cases cover a value of the wrong JSON type (atk as "five", direction as a single
    // number), a fraction where Value must be whole (1.5), a name outside the known ones (the
    // Style "Laser") and a required field left out (EType, MaxHP).
    const std::vector<Case> cases = {
        {{{"type", "Attack_ByEType"}, {"atk", 5}, {"EType", "Monster"}, {"Style", "Arrow"}}, ""},
        {{{"type", "Attack_ByEType"}, {"atk", "five"}, {"EType", "Monster"}}, "effects[0].effects[0].atk"},
        {{{"type", "Attack_ByEType"}, {"atk", 5}, {"EType", "Monster"}, {"Style", "Laser"}}, "effects[0].effects[0].Style"},
        {{{"type", "Attack_ByEType"}, {"atk", 5}}, "effects[0].effects[0].EType"},
        {{{"type", "HurtAddMoney_Monster"}, {"MaxHP", 30}, {"earn", 20}}, ""},
        {{{"type", "HurtAddMoney_Monster"}, {"earn", 20}}, "effects[0].effects[0].MaxHP"},
        {{{"type", "Rob_Monster"}, {"MaxHP", 40}, {"robEarn", true}}, "effects[0].effects[0].robEarn"},
        {{{"type", "FinalityCoin_Monster"}, {"MaxHP", 60}, {"isEarnToZero", 3}}, "effects[0].effects[0].isEarnToZero"},
        {{{"type", "Thief_NearbyCalled"}}, ""},
        {{{"type", "Police_NearbyCaller"}}, ""},
        {{{"type", "AddForce_Mover"}, {"direction", {1, 0.3}}, {"force", 40}}, ""},
        {{{"type", "AddForce_Mover"}, {"direction", 1}, {"force", 40}}, "effects[0].effects[0].direction"},
        {{{"type", "DimensionDoor_ETSO"}}, ""},
        {{{"type", "Portal_EffectSO"}}, ""},
        {{{"type", "ChangeGravityScale_ETSO"}, {"Value", 1.5}}, "effects[0].effects[0].Value"},
        {{{"type", "Copy_EffectSO"}, {"isCreateInThis", "yes"}}, "effects[0].effects[0].isCreateInThis"},
        {{{"type", "AddAwardMultiple_ETSO"}}, "effects[0].effects[0].Value"},
        {{{"type", "AddLevelWall_ETSO"}, {"Value", 1}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.effect.dump());
        // This wrapper is the same for every case apart from the effect. The good cases show that
        // it loads without errors, so a failure in a bad case comes from the effect.
        json entry = {{"ID", 0}, {"Name", "Rune_Test"}, {"sprite", {{"shape", "circle"}, {"size", 8}}}, {"sound", "none"},
                      {"effects", json::array({c.effect})}};
        json doc = {{"rangeSprite", {{"shape", "ring"}, {"size", 8}}}, {"soundFolder", dir.path().string() + "/"},
                    {"effects", json::array({entry})}};
        EffectTriggerListSO list;
        // The name given here is the one that opens each message checked below.
        engine::DataErrors errors("content/catalogue.json");
        list.FromJson(doc, errors);
        if (c.field.empty()) {
            EXPECT_TRUE(errors.ok()) << errors.Join();
            ASSERT_EQ(list.Count(), 1);
            ASSERT_EQ(list.GetETData(0)->_effects_Original.size(), 1u);
            EXPECT_EQ(list.GetETData(0)->_effects_Original[0]->typeName(), c.effect["type"].get<std::string>());
            continue;
        }
        ASSERT_FALSE(errors.ok());
        // Searching backwards from position 0 is a prefix test: the result is 0 only if the
        // message starts with this text. Only the first message is compared, so a case may report
        // further errors.
        EXPECT_EQ(errors.messages()[0].rfind("content/catalogue.json: trigger Rune_Test: field '" + c.field + "'", 0), 0u)
            << errors.Join();
    }
}

}  // namespace
