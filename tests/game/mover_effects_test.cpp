/*
 * Checks the effects that push, move, copy or re-weight a coin. An effect is usually fired by a
 * direct call to Enter, which needs no collider; where physics itself has to find the coin, the
 * trigger comes from Solid and time moves on with Step. PlayCoin makes coins far below the
 * triggers, so nothing touches them until an effect or the test moves them. Random draws are
 * scripted where the target picked matters, and the script also records the range asked for.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EffectTrigger/GravityAbs.h"
#include "PlayerDataManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "support/EffectBoardFixture.h"
#include "support/LogCapture.h"

namespace {

using nlohmann::json;

class MoverEffects : public test::EffectBoardFixture {
  protected:
    // A trigger that coins reach through the physics step.
    EffectTrigger* Solid(std::vector<json> effects, int earn, engine::Vector3 at) {
        std::vector<std::shared_ptr<const EffectTriggerSO>> assets;
        for (const auto& j : effects) assets.push_back(Effect(j));
        EffectTrigger* t = AddTrigger(assets, earn, at);
        // The circle is small enough that the triggers of one test, which stand 2 units or more
        // apart, do not overlap. A coin put at the centre of one is therefore not inside another.
        auto* c = t->gameObject()->AddComponent<engine::CircleCollider2D>();
        c->SetRadius(0.3f);
        c->SetIsTrigger(true);
        return t;
    }
    // The default height of -20 doubles as a marker: a coin still at y -20 was not moved by the
    // effect.
    DropCoin* PlayCoin(engine::Vector3 at = {0, -20, 0}) {
        DropCoin* c = loop->CreateDropCoin(coinTemplate)->GetComponent<DropCoin>();
        c->transform()->SetPosition(at);
        return c;
    }
    static engine::Rigidbody2D* Body(DropCoin* c) { return c->GetComponent<engine::Rigidbody2D>(); }
    // Setting a coin's position does not make a trigger take it by itself. Overlaps are acted on
    // when physics runs, so tests call this after a move and before they check its outcome.
    void Step() { rt.AdvanceSeconds(0.05); }
};

TEST_F(MoverEffects, APushComesATenthOfASecondLateInItsDirection) {
    struct Case {
        engine::Vector2 direction;
        int signX, signY;
    };
    for (const Case& c : {Case{{-1, 0.3f}, -1, 1}, Case{{1, 0.3f}, 1, 1}}) {
        EffectTrigger* mover = AddTrigger({Effect({{"type", "AddForce_Mover"}, {"direction", {c.direction.x, c.direction.y}}, {"force", 40}})});
        rt.RunFrames(1);
        DropCoin* coin = PlayCoin();
        Enter(mover, coin);
        // Falls short of the delay of 0.1 seconds, while the next advance brings the total to 0.16
        // and past it. The exact zero velocity here also shows that the coin is not falling
        // meanwhile.
        rt.AdvanceSeconds(0.06);
        EXPECT_EQ(Body(coin)->velocity(), (engine::Vector2{0, 0})) << "not yet";
        rt.AdvanceSeconds(0.1);
        engine::Vector2 v = Body(coin)->velocity();
        EXPECT_EQ(v.x > 0 ? 1 : -1, c.signX) << v.x;
        EXPECT_EQ(v.y > 0 ? 1 : -1, c.signY) << v.y;
        // The slope must match the direction, for example 0.3 / -1 = -0.3. The opposite direction
        // has the same slope, which is why the signs are checked on their own.
        EXPECT_NEAR(v.y / v.x, c.direction.y / c.direction.x, 1e-3);
    }
}

TEST_F(MoverEffects, ACoinGoneBeforeItsPushGetsNone) {
    EffectTrigger* mover = AddTrigger({Effect({{"type", "AddForce_Mover"}, {"direction", {1, 0}}, {"force", 40}})});
    rt.RunFrames(1);
    DropCoin* coin = PlayCoin();
    Enter(mover, coin);
    // The push is still waiting at this point. When its time comes it must notice that the coin is
    // gone and do nothing; the advance of 0.2 seconds goes well past the delay.
    loop->DestroyDropCoin(coin);
    test::LogCapture log;
    rt.AdvanceSeconds(0.2);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(MoverEffects, ADoorSendsTheCoinToAnotherTriggerWhichThenTakesIt) {
    struct Case {
        const char* what;
        int others;
        int pick;
        int landed;  // which of the others, -1 for none
    };
    // The pick is an index into the other triggers in the order they were added, with the door
    // left out of the count. With three others the draw covers 0 up to but not including 3, and a
    // pick of 2 lands on the last one, at (6, 3).
    const std::vector<Case> cases = {
        {"a door alone does nothing", 0, 0, -1},
        {"with one other it always goes there", 1, 0, 0},
        {"with three others the draw picks", 3, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EffectTrigger* door = Solid({{{"type", "DimensionDoor_ETSO"}}}, 0, {0, 0, 0});
        std::vector<EffectTrigger*> others;
        for (int i = 0; i < c.others; ++i) others.push_back(Solid({}, 5, {2.0f * (i + 1), 3, 0}));
        rt.RunFrames(1);
        DropCoin* coin = PlayCoin();
        test::ScriptedRandom random({c.pick});
        Enter(door, coin);
        if (c.landed < 0) {
            EXPECT_TRUE(random.ranges.empty()) << "no draw without a candidate";
            EXPECT_EQ(coin->transform()->position().y, -20);
        } else {
            EXPECT_EQ(random.ranges.at(0), std::make_pair(0, c.others));
            EffectTrigger* exit = others[static_cast<std::size_t>(c.landed)];
            EXPECT_EQ(coin->transform()->position(), exit->transform()->position());
            // Read after the coin has been moved and before physics runs. The move itself pays
            // nothing; the 5 comes when the exit takes the coin like any other.
            int income = coin->TotalIncome();
            Step();
            EXPECT_EQ(exit->currentUseNumber(), exit->MaxUseNumber - 1) << "the coin enters the exit at the next step";
            EXPECT_EQ(coin->TotalIncome(), income + 5);
        }
        // The next case puts its door at the origin again and counts the other triggers exactly,
        // so leftovers of this case would become extra candidates and change the range of the
        // draw.
        engine::DestroyImmediate(coin->gameObject());
        engine::DestroyImmediate(door->gameObject());
        for (auto* t : others) engine::DestroyImmediate(t->gameObject());
        board->effectTriggers.clear();
        rt.RunFrames(1);
    }
}

TEST_F(MoverEffects, APortalSendsTheCoinToAnotherPortalThatLetsItPass) {
    EffectTrigger* a = Solid({{{"type", "Portal_EffectSO"}}}, 0, {0, 0, 0});
    // A door would accept this trigger as a way out, a portal must not. It also stays unused to
    // the end, which shows that the coin never strayed into it.
    EffectTrigger* plain = Solid({}, 5, {3, 3, 0});
    rt.RunFrames(1);
    DropCoin* coin = PlayCoin();
    {
        // Holds no values because no draw may happen. An empty list of ranges proves that the
        // portal stopped before drawing, not that it drew and then gave up.
        test::ScriptedRandom random;
        Enter(a, coin);
        EXPECT_TRUE(random.ranges.empty()) << "a plain trigger is no exit";
        EXPECT_EQ(coin->transform()->position().y, -20);
    }
    EffectTrigger* b = Solid({{{"type", "Portal_EffectSO"}}}, 0, {-3, 3, 0});
    rt.RunFrames(1);
    // Runs without a script: with a single candidate any draw must land on b.
    Enter(a, coin);
    EXPECT_EQ(coin->transform()->position(), b->transform()->position());
    // Several steps are needed because the coin keeps lying inside b. If b took it as a new
    // arrival, it would spend a use and could send the coin on again.
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(b->currentUseNumber(), b->MaxUseNumber) << "the exit spends nothing on it while it stays";
    EXPECT_EQ(plain->currentUseNumber(), plain->MaxUseNumber);
}

TEST_F(MoverEffects, GravityChangesAndZonesTurnACoinBackDown) {
    EffectTrigger* up = AddTrigger({Effect({{"type", "ChangeGravityScale_ETSO"}, {"Value", -1}})});
    EffectTrigger* heavy = AddTrigger({Effect({{"type", "ChangeGravityScale_ETSO"}, {"Value", 2}})});
    auto* zoneGo = engine::GameObject::Create("GravityZone");
    // Ten units to the side, away from where PlayCoin leaves coins, so a coin is in the zone only
    // when the test puts it there.
    zoneGo->transform()->SetPosition({10, 0, 0});
    auto* box = zoneGo->AddComponent<engine::BoxCollider2D>();
    box->SetSize({2, 2});
    box->SetIsTrigger(true);
    zoneGo->AddComponent<GravityAbs>();
    rt.RunFrames(1);

    struct Case {
        EffectTrigger* change;
        float afterChange;
        float inZone;
    };
    // The zone makes the scale positive and does not set a fixed value: -1 becomes 1, while 2 is
    // positive already and stays 2.
    for (const Case& c : {Case{up, -1, 1}, Case{heavy, 2, 2}}) {
        DropCoin* coin = PlayCoin();
        Enter(c.change, coin);
        EXPECT_EQ(Body(coin)->gravityScale(), c.afterChange);
        coin->transform()->SetPosition({10, 0, 0});
        Step();
        EXPECT_EQ(Body(coin)->gravityScale(), c.inZone);
        coin->transform()->SetPosition({0, -20, 0});
        Step();
        EXPECT_EQ(Body(coin)->gravityScale(), c.inZone) << "leaving changes nothing";
    }
    // Another body in the zone is left alone.
    auto* other = engine::GameObject::Create("crate");
    other->transform()->SetPosition({10, 0, 0});
    // This body carries no DropCoin, so its scale of -3 must survive a step inside the zone.
    auto* body = other->AddComponent<engine::Rigidbody2D>();
    body->SetGravityScale(-3);
    other->AddComponent<engine::CircleCollider2D>()->SetRadius(0.1f);
    Step();
    EXPECT_EQ(body->gravityScale(), -3);
}

TEST_F(MoverEffects, CopiesAreFreshCoinsAtRestPassingTheirMakerOnce) {
    auto* spawn = engine::GameObject::Create("spawn");
    spawn->transform()->SetPosition({0, 4, 0});
    loop->spawnTrans = spawn->transform();
    EffectTrigger* atSpawn = AddTrigger({Effect({{"type", "Copy_EffectSO"}})}, 3, {1, 0, 0});
    EffectTrigger* here = AddTrigger({Effect({{"type", "Copy_EffectSO"}, {"isCreateInThis", true}})}, 0, {-1, 0, 0});
    rt.RunFrames(1);
    // What a new coin is worth. A copy must start from this and not from the 50 given to the
    // original below.
    const int fresh = PlayerDataManager::Instance()->GetDropCoinEarn();

    struct Case {
        EffectTrigger* maker;
        float y;
    };
    for (const Case& c : {Case{atSpawn, 4}, Case{here, 0}}) {
        DropCoin* coin = PlayCoin();
        // Each of these values differs from that of a new coin, so the checks can tell what is
        // handed on. Type and gravity scale pass to the copy; income and velocity do not.
        coin->type = DropCoinType::Plant;
        coin->SetTotalIncome(50);
        Body(coin)->SetGravityScale(-1);
        Body(coin)->SetVelocity({3, -2});
        // Counted after the original exists, so the copy alone accounts for the + 1 below.
        std::size_t before = loop->liveCoinCount();
        Enter(c.maker, coin);
        ASSERT_EQ(loop->liveCoinCount(), before + 1);
        DropCoin* copy = nullptr;
        // Keeps the last match, not the first. In the second round the copy's own copy from the
        // first round is still alive and can fit the same conditions, so the search counts on
        // newer coins being listed later.
        for (DropCoin* m : MadeCoins())
            if (m != coin && m->TotalIncome() == fresh && m->chainET.empty()) copy = m;
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(copy->gameObject()->activeSelf());
        EXPECT_EQ(copy->type, DropCoinType::Plant);
        EXPECT_EQ(Body(copy)->gravityScale(), -1);
        EXPECT_EQ(Body(copy)->velocity(), (engine::Vector2{0, 0}));
        EXPECT_EQ(copy->transform()->position().y, c.y);
        // The maker lets the copy through once, then counts it like any coin.
        int uses = c.maker->currentUseNumber();
        Enter(c.maker, copy);
        EXPECT_EQ(c.maker->currentUseNumber(), uses);
        // The free pass covers one visit. The copy has to leave before entering again counts, and
        // that second visit costs a use and makes one more copy, which gives before + 2.
        Exit(c.maker, copy);
        Enter(c.maker, copy);
        EXPECT_EQ(c.maker->currentUseNumber(), uses - 1);
        EXPECT_EQ(loop->liveCoinCount(), before + 2) << "a copy makes copies too";
        c.maker->ResetDataAllSO();
    }
}

}  // namespace
