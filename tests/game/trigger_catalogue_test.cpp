/*
 * Checks the shipped trigger catalogue as content, then the error reports for bad content. The
 * first three tests load the real file through LoadShipped and walk its templates by position with
 * GetETData, comparing ids, sprites, effects, upgrade links, texts and sounds. The last two build
 * small JSON documents in memory and hand them to FromJson with a DataErrors collector, so each
 * mistake is planted on purpose. Problems in the content land in that collector, while wrong ids
 * asked for at run time show up in the log, which the tests read through LogCapture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <typeinfo>

#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerRarityExtend.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/Lottery_AddMoney.h"
#include "EffectTrigger/EffectTriggerSO/AddMoney/MultipleMoney_Random.h"
#include "EffectTrigger/EffectTriggerTypeExtend.h"
#include "engine/app/Settings.h"
#include "support/BoardFixture.h"
#include "support/LogCapture.h"

namespace {

using nlohmann::json;

class TriggerCatalogue : public test::BoardFixture {
  protected:
    // The pointer can come back empty, so each caller asserts it before walking the list.
    std::shared_ptr<EffectTriggerListSO> LoadShipped() {
        return EffectTriggerListSO::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" + EffectTriggerListSO::kContentKey);
    }
    // Reads the string table file directly instead of going through the localization code, so a
    // missing key is seen as missing. A file that is absent or malformed makes json::parse throw,
    // which fails the test.
    json Table(const std::string& locale) {
        std::ifstream in(std::string(ZORBEL_CONTENT_DIR) + "/strings/MyCommonStringTable." + locale + ".json");
        return json::parse(in);
    }
};

TEST_F(TriggerCatalogue, TheShippedCatalogueHoldsTheStarterSetInIdOrder) {
    test::LogCapture log;
    auto list = LoadShipped();
    ASSERT_TRUE(list);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    // A floor and not an exact count: new triggers may be added freely, but fewer than 19 stops
    // the test here.
    ASSERT_GE(list->Count(), 19);
    std::set<EffectTriggerRarity> rarities;
    std::set<std::string> kinds, sprites;
    for (int id = 0; id < list->Count(); ++id) {
        EffectTrigger* t = list->GetETData(id);
        SCOPED_TRACE(t->Name);
        // The id doubles as the position in the list, which is what lets an upgradeID be passed
        // straight to GetETData.
        EXPECT_EQ(t->ID, id);
        rarities.insert(t->Rarity);
        // This has to be an assertion that stops the test, because the pixel comparison below
        // dereferences the sprite.
        ASSERT_TRUE(t->spriteRenderer && t->spriteRenderer->sprite);
        ASSERT_TRUE(t->ownCollider.get() == nullptr) << "templates never wake";
        EXPECT_GT(t->MaxUseNumber, 0);
        for (const auto& e : t->_effects_Original) {
            // Kinds are gathered over the whole catalogue and compared with the expected names
            // only after the loop.
            kinds.insert(e->typeName());
            if (auto* l = dynamic_cast<const Lottery_AddMoney*>(e.get())) {
                // Each amount needs a weight of its own, so the two lists must be equally long,
                // and a weight of zero or less fails.
                EXPECT_EQ(l->amounts.size(), l->probabilitys.size());
                for (int w : l->probabilitys) EXPECT_GT(w, 0);
            }
            if (auto* m = dynamic_cast<const MultipleMoney_Random*>(e.get())) {
                EXPECT_EQ(m->multiples.size(), m->probabilitys.size());
                for (int w : m->probabilitys) EXPECT_GT(w, 0);
            }
        }
        std::set<std::string> own;
        // insert reports false for a name already in the set. The set is new for each trigger, so
        // two triggers may share a kind but one trigger may not hold it twice.
        for (const auto& e : t->_effects_Original) EXPECT_TRUE(own.insert(e->typeName()).second) << "one of each kind";
        // Each trigger draws its own picture.
        const auto& tex = *t->spriteRenderer->sprite->texture();
        auto px = tex.GetPixels();
        // The raw bytes of all pixels become one string, so the set compares whole pictures by
        // content and not by texture address.
        std::string pixels(reinterpret_cast<const char*>(px.data()), px.size() * sizeof(px[0]));
        EXPECT_TRUE(sprites.insert(pixels).second) << "the same sprite as another trigger";
    }
    EXPECT_EQ(list->GetETData(0)->_effects_Original.size(), 0u) << "trigger 0 is the plain starter";
    EXPECT_EQ(rarities.size(), 5u);
    // Only presence is checked: a kind that is not in this list may appear in the catalogue
    // without failing the test.
    for (const char* kind : {"AddMoney_EffectSO", "AddMoney_ByEType", "AddMoney_ByRarity", "AddMoney_ChainLength",
                             "AddMoney_Growth", "AddMoney_TwoStage", "Lottery_AddMoney", "MultipleMoney_ETSO",
                             "MultipleMoney_Random"})
        EXPECT_TRUE(kinds.count(kind)) << kind << " is in no trigger";
}

TEST_F(TriggerCatalogue, UpgradesLeadToHigherRaritiesOfTheCatalogue) {
    auto list = LoadShipped();
    ASSERT_TRUE(list);
    int chains = 0;
    for (int id = 0; id < list->Count(); ++id) {
        EffectTrigger* t = list->GetETData(id);
        // -999 marks a trigger that has no upgrade.
        if (t->upgradeID == -999) continue;
        SCOPED_TRACE(t->Name);
        // Trigger 0, the plain starter, is ruled out as a target. Both assertions come before the
        // lookup so that the pointer it returns can be dereferenced.
        ASSERT_GT(t->upgradeID, 0);
        ASSERT_TRUE(list->IsValidID(t->upgradeID));
        // The rarity must rise strictly, so following upgrades can never return to a trigger
        // already passed.
        EXPECT_GT(static_cast<int>(list->GetETData(t->upgradeID)->Rarity), static_cast<int>(t->Rarity));
        ++chains;
    }
    // This counts links, not whole chains: A to B to C adds two.
    EXPECT_GE(chains, 3);
}

TEST_F(TriggerCatalogue, NamesEffectTextsAndSoundsExistForEveryTrigger) {
    auto list = LoadShipped();
    ASSERT_TRUE(list);
    for (const char* locale : {"en", "zh-Hans"}) {
        SCOPED_TRACE(locale);
        json table = Table(locale);
        engine::Settings::Set("locale", locale);
        // The reset follows the new setting so that the texts fetched below come from this locale
        // and not from the one used before.
        engine::Localization::Reset();
        for (int id = 0; id < list->Count(); ++id) {
            EffectTrigger* t = list->GetETData(id);
            EXPECT_TRUE(table.contains(t->Name)) << t->Name;
            for (const auto& e : t->_effects_Original) {
                // Init ties an effect to its trigger, so it runs on a clone and leaves the
                // catalogue's own effect alone. release gives up the clone's first owner before
                // the new unique_ptr takes over, so it is deleted once.
                auto copy = std::unique_ptr<EffectTriggerSO>(static_cast<EffectTriggerSO*>(e->Clone().release()));
                copy->Init(t);
                // A new capture for each effect keeps an error tied to the text that caused it.
                test::LogCapture log;
                std::string text = copy->GetIntroduce();
                EXPECT_EQ(log.Count(engine::LogType::Error), 0) << t->Name << ": " << text;
                // A brace left in the text means a placeholder was not replaced by a value.
                EXPECT_EQ(text.find('{'), std::string::npos) << t->Name << ": " << text;
            }
        }
    }
    engine::Settings::Clear();
    for (const auto& sound : list->soundNames)
        EXPECT_TRUE(std::filesystem::exists(std::string(ZORBEL_CONTENT_DIR) + "/sounds/" + sound + ".json")) << sound;
}

TEST_F(TriggerCatalogue, IdsOutsideTheCatalogueAndMisnumberedTemplatesAreReported) {
    json entry = {{"Name", "Rune_Copper"}, {"sprite", {{"shape", "circle"}, {"size", 8}}}, {"sound", "none"}};
    json doc = {{"rangeSprite", {{"shape", "ring"}, {"size", 8}}}, {"soundFolder", dir.path().string() + "/"},
                {"effects", json::array()}};
    // The second entry sits at index 1 but carries id 7. push_back stores a copy, so changing the
    // id in the next round leaves the first entry at 0.
    for (int id : {0, 7}) {
        entry["ID"] = id;
        doc["effects"].push_back(entry);
    }
    EffectTriggerListSO list;
    engine::DataErrors errors("catalogue");
    list.FromJson(doc, errors);
    // The wrong number is not a content error: loading succeeds, and the mismatch is reported when
    // the trigger is created.
    ASSERT_TRUE(errors.ok()) << errors.Join();

    test::LogCapture log;
    EffectTrigger* copy = list.CreateEffectTrigger(1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ID, 7);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "EffectTriggerListSO.CreateEffectTrigger错误的顺序：id 7 index：1"));
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    // With two entries, -1 lies just below the valid range, 2 just above it and 1000 far outside.
    for (int bad : {-1, 2, 1000}) {
        log.Clear();
        EXPECT_EQ(list.CreateEffectTrigger(bad), nullptr);
        EXPECT_EQ(list.GetETData(bad), nullptr);
        // Two calls are made but exactly one error is expected, so only one of them logs. Clearing
        // the log first keeps earlier rounds out of the count.
        EXPECT_EQ(log.Count(engine::LogType::Error), 1) << bad;
    }
}

TEST_F(TriggerCatalogue, ContentErrorsNameTheTriggerAndField) {
    struct Case {
        json entry;
        std::string field;
    };
    const std::vector<Case> cases = {
        {{{"ID", 0}, {"Name", "A"}, {"Rarity", "Mythic"}}, "effects[0].Rarity"},
        {{{"ID", 0}, {"Name", "A"}, {"Type", json::array({"Dragon"})}}, "effects[0].Type[0]"},
        {{{"ID", 0}, {"Name", "A"}, {"onlyCallType", json::array({"Gem"})}}, "effects[0].onlyCallType[0]"},
        {{{"ID", 0}, {"Name", "A"}, {"effects", json::array({{{"type", "NoSuchEffect"}}})}}, "effects[0].effects[0]"},
        {{{"ID", 0}, {"Name", "A"}, {"sprite", {{"shape", "blob"}}}}, "effects[0].sprite"},
        {{{"ID", 0}, {"Name", "A"}, {"effectRadius", -1}}, "effects[0].effectRadius"},
    };
    for (const auto& c : cases) {
        json entry = {{"sprite", {{"shape", "circle"}, {"size", 8}}}, {"sound", "none"}};
        // update replaces whole top-level values. The case with the shape "blob" therefore loses
        // the size of the default sprite too, while the other cases keep a valid sprite.
        entry.update(c.entry);
        json doc = {{"rangeSprite", {{"shape", "ring"}, {"size", 8}}}, {"soundFolder", dir.path().string() + "/"},
                    {"effects", json::array({entry})}};
        EffectTriggerListSO list;
        engine::DataErrors errors("content/catalogue.json");
        list.FromJson(doc, errors);
        EXPECT_NE(errors.Join().find("content/catalogue.json"), std::string::npos) << errors.Join();
        // Both checks look for a substring, so the report may say more as long as it names the
        // source and the exact path, including the array index.
        EXPECT_NE(errors.Join().find(c.field), std::string::npos) << errors.Join();
    }
}

}  // namespace
