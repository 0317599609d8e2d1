/*
 * Plays a thief that swallows coins against a police trigger that makes it give them up. A coin
 * entering the thief adds to its count; a coin entering the police makes it look through the
 * triggers within its radius and call what it finds, and a called thief releases two new coins for
 * each one swallowed. The order matters: coins must be swallowed before the call, and a reset in
 * between forfeits them. Each test finishes its triggers' set-up and runs a frame before the first
 * coin enters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EffectTrigger/EffectTriggerSO/NearbyCall/Thief_NearbyCalled.h"
#include "PlayerDataManager.h"
#include "support/EffectBoardFixture.h"
#include "support/LogCapture.h"

namespace {

using nlohmann::json;

// Another kind of called effect, counting its calls.
class Bell final : public NearbyCalled {
    ZORBEL_DATA_ASSET(Bell, "TestBell")
  public:
    void OnEnterTrigger(DropCoin&) override {}
    void OnExitTrigger(DropCoin&) override {}
    std::string GetIntroduce() override { return {}; }
    void ResetData() override {}
    void OnNearbyCall() override { ++calls; }
    static inline int calls = 0;
};

class NearbyCall : public test::EffectBoardFixture {
  protected:
    EffectTrigger* Police(engine::Vector3 at = {}) {
        EffectTrigger* t = AddTrigger({Effect({{"type", "Police_NearbyCaller"}})}, 2, at);
        t->effectRadius = 3;
        // Allows several calls in one test, such as the second call that must find the thief
        // empty, without the police running out of uses.
        t->MaxUseNumber = 10;
        return t;
    }
    // Effects passed in before are put ahead of the thief in the trigger's list. The police goes
    // by the first called effect, so this order can decide whether the thief is reached.
    EffectTrigger* Thief(engine::Vector3 at, std::vector<std::shared_ptr<const EffectTriggerSO>> before = {}) {
        std::vector<std::shared_ptr<const EffectTriggerSO>> effects = std::move(before);
        effects.push_back(Effect({{"type", "Thief_NearbyCalled"}}));
        EffectTrigger* t = AddTrigger(effects, 0, at);
        t->Type = EffectTriggerType::Person;
        return t;
    }
    // The type of the pointer selects the effect, so the thief is found wherever it stands in the
    // list, even behind other effects.
    static Thief_NearbyCalled* ThiefOf(EffectTrigger* t) {
        Thief_NearbyCalled* thief = nullptr;
        t->GetContainSO(thief);
        return thief;
    }
    DropCoin* PlayCoin(int income) {
        DropCoin* c = loop->CreateDropCoin(coinTemplate)->GetComponent<DropCoin>();
        c->SetTotalIncome(income);
        return c;
    }
};

TEST_F(NearbyCall, AThiefSwallowsThreeCoinsAndThePoliceMakesItSpitSix) {
    EffectTrigger* thief = Thief({1, 0, 0});
    EffectTrigger* police = Police();
    rt.RunFrames(1);
    std::int32_t before = money->GetValue();
    std::vector<int> floated;
    for (int income : {10, 20, 30, 40}) {
        shown.clear();
        DropCoin* coin = PlayCoin(income);
        Enter(thief, coin);
        // The fourth coin floats nothing because the thief's uses are spent, so the list must be
        // checked before its first entry is read.
        if (!shown.empty()) floated.push_back(shown[0].earn);
    }
    EXPECT_EQ(floated, (std::vector<int>{-10, -20, -30})) << "three uses: the fourth coin passes untouched";
    EXPECT_EQ(ThiefOf(thief)->currentCoinNumber(), 3);
    rt.RunFrames(1);

    test::LogCapture log;
    Enter(police, AddCoin());
    EXPECT_TRUE(log.Contains("效果区域NearbyCaller：周围有1个目标对象，调用他们的OnNearbyCall()"));
    EXPECT_TRUE(log.Contains("Thief_NearbyCalled：产生 6 个Coin"));
    std::vector<DropCoin*> spat = MadeCoins();
    // The fourth coin still lives besides the six new ones.
    ASSERT_EQ(spat.size(), 7u);
    int fresh = 0;
    for (DropCoin* c : spat) {
        // Recognises the untouched fourth coin by its income. This relies on a new coin not being
        // worth 40 as well.
        if (c->TotalIncome() == 40) continue;
        ++fresh;
        EXPECT_EQ(c->TotalIncome(), PlayerDataManager::Instance()->GetDropCoinEarn()) << "no swallowed income";
        EXPECT_EQ(c->transform()->position().x, 1);
    }
    EXPECT_EQ(fresh, 6);
    EXPECT_EQ(money->GetValue(), before) << "swallowed income is lost";

    log.Clear();
    // The first call set the thief's count back to 0, so this one still reaches it but has nothing
    // to release.
    Enter(police, AddCoin());
    EXPECT_TRUE(log.Contains("Thief_NearbyCalled：产生 0 个Coin")) << "a second call releases nothing";
}

TEST_F(NearbyCall, SpatCoinsPassTheirThiefOnTheWayOut) {
    EffectTrigger* thief = Thief({1, 0, 0});
    EffectTrigger* police = Police();
    rt.RunFrames(1);
    Enter(thief, PlayCoin(5));
    Enter(police, AddCoin());
    std::vector<DropCoin*> spat = MadeCoins();
    ASSERT_EQ(spat.size(), 2u);
    // The two coins were made at the thief's own spot. Without a pass on this first contact it
    // would swallow them again at once, and its count would rise above 0.
    for (DropCoin* c : spat) Enter(thief, c);
    EXPECT_EQ(ThiefOf(thief)->currentCoinNumber(), 0);
    for (DropCoin* c : spat) EXPECT_FALSE(c->isDestroy);
}

TEST_F(NearbyCall, ThePoliceCallsTheFirstCalledEffectOfEachTriggerInRangeInBoardOrder) {
    struct Case {
        const char* what;
        engine::Vector3 at;
        std::vector<std::shared_ptr<const EffectTriggerSO>> before;
        bool called;
    };
    // The radius is 3 and the limit itself counts: 3 is in reach, 3.01 is not. A Bell standing
    // first hides the thief behind it, and the trigger is not counted as a target either. The
    // money effect is no called effect, so it is skipped and the thief is still reached.
    const std::vector<Case> cases = {
        {"a thief within the radius", {3, 0, 0}, {}, true},
        {"a thief just outside the radius", {3.01f, 0, 0}, {}, false},
        {"a thief behind another kind of called effect", {1, 0, 0}, {std::make_shared<Bell>()}, false},
        {"a thief behind a money effect is still the first called effect", {1, 0, 0},
         {Effect({{"type", "AddMoney_EffectSO"}, {"Value", 1}})}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EffectTrigger* police = Police();
        EffectTrigger* thief = Thief(c.at, c.before);
        rt.RunFrames(1);
        Enter(thief, PlayCoin(1));
        test::LogCapture log;
        Enter(police, AddCoin());
        EXPECT_EQ(log.Contains("周围有1个目标对象"), c.called);
        // Every case swallows one coin first. The count drops to 0 if the call arrived and stays
        // at 1 if it did not.
        EXPECT_EQ(ThiefOf(thief)->currentCoinNumber(), c.called ? 0 : 1);
        for (auto* t : {police, thief}) engine::DestroyImmediate(t->gameObject());
        board->effectTriggers.clear();
    }
}

TEST_F(NearbyCall, TwoThievesInRangeBothRelease) {
    EffectTrigger* police = Police();
    EffectTrigger* a = Thief({1, 0, 0});
    EffectTrigger* b = Thief({0, 1, 0});
    rt.RunFrames(1);
    Enter(a, PlayCoin(1));
    Enter(b, PlayCoin(1));
    Enter(b, PlayCoin(1));
    test::LogCapture log;
    Enter(police, AddCoin());
    EXPECT_TRUE(log.Contains("周围有2个目标对象"));
    // One coin in the first thief and two in the second make 3, and each brings two new ones, so 6
    // in all.
    EXPECT_EQ(MadeCoins().size(), 6u);
    EXPECT_EQ(ThiefOf(a)->currentCoinNumber(), 0);
    EXPECT_EQ(ThiefOf(b)->currentCoinNumber(), 0);
}

TEST_F(NearbyCall, TheResetAfterAPlayForfeitsTheSwallowedCoins) {
    EffectTrigger* thief = Thief({1, 0, 0});
    EffectTrigger* police = Police();
    rt.RunFrames(1);
    Enter(thief, PlayCoin(3));
    // Sets the swallowed count back without releasing anything, so the police call that follows
    // has nothing to bring out.
    thief->ResetDataAllSO();
    Enter(police, AddCoin());
    EXPECT_TRUE(MadeCoins().empty());
}

}  // namespace
