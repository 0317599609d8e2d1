/*
 * Checks the short-lived visuals of the board: floating numbers for earnings, damage and healing,
 * and the pooled bursts, strikes and arrows. Showing a number or effect takes an object from a
 * pool, and advancing the simulated time lets it run out and return, so the tests follow the
 * pools' active and idle counts. The last test feeds the template loaders broken files and checks
 * that the message names the file and field while the old template stays in use.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <vector>

#include "engine/effects/ParticleSystem.h"
#include "support/EffectBoardFixture.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

namespace {

using nlohmann::json;

class BoardEffectsDisplay : public test::EffectBoardFixture {};

TEST_F(BoardEffectsDisplay, EarningsFloatOnTheirTemplateSizedByTheirSum) {
    // The magnitude of the smallest int, 2147483648, does not fit in an int, so plain negation
    // would overflow. The number must still show its full digits and the largest size.
    const int kMin = std::numeric_limits<int>::min();
    struct Case {
        int earn;
        std::vector<Number> shown;
    };
    // Size grows with the magnitude in steps: 50 gives 1.0, 51 gives 1.1, 101 gives 1.2, 1000
    // gives 1.3 and 1001 gives 1.5. The sign picks the template, so -600 floats as "loss" at 1.3,
    // and 0 shows nothing.
    const std::vector<Case> cases = {
        {1000, {{"earn", "+1000", 1.3f}}}, {1001, {{"earn", "+1001", 1.5f}}}, {50, {{"earn", "+50", 1.0f}}},
        {51, {{"earn", "+51", 1.1f}}},     {101, {{"earn", "+101", 1.2f}}},   {-600, {{"loss", "-600", 1.3f}}},
        {0, {}},                           {kMin, {{"loss", "-2147483648", 1.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.earn);
        ClearNumbers();
        numbers->ShowEarnNumber({1, 2, 0}, c.earn);
        EXPECT_EQ(Numbers(), c.shown);
    }
}

TEST_F(BoardEffectsDisplay, DamageAndHealingFloatWithTheirBursts) {
    struct Case {
        int atk;
        std::vector<Number> shown;
        int hurt, healing;
    };
    // A positive attack is damage and shows with a minus sign; a negative one heals and shows with
    // a plus. Zero gives neither a number nor a burst.
    for (const Case& c : {Case{7, {{"atk", "-7", 1}}, 1, 0}, Case{-5, {{"healing", "+5", 1}}, 0, 1}, Case{0, {}, 0, 0}}) {
        SCOPED_TRACE(c.atk);
        ClearNumbers();
        // Bursts from an earlier case may still be playing, so the test compares the change in the
        // counts and not the counts themselves.
        int hurt = vfx->hurtPool()->CountActive(), healing = vfx->healingPool()->CountActive();
        numbers->ShowHPNumber({0, 1, 0}, c.atk);
        EXPECT_EQ(Numbers(), c.shown);
        EXPECT_EQ(vfx->hurtPool()->CountActive() - hurt, c.hurt);
        EXPECT_EQ(vfx->healingPool()->CountActive() - healing, c.healing);
    }
}

TEST_F(BoardEffectsDisplay, BurstsComeBackToTheirPoolAfterTheirDurationOverSpeed) {
    vfx->PlayHurtVFX({0, 0, 0}, 0, 0.5f);
    vfx->PlayHurtVFX({1, 0, 0}, 0, 0.5f);
    EXPECT_EQ(vfx->hurtPool()->CountActive(), 2);
    float duration = vfx->HurtPrefab->GetComponent<engine::ParticleSystem>()->duration;
    // At speed 0.5 a burst lasts twice its duration: 0.4 seconds, for instance, would become 0.8.
    // The first check falls 0.1 seconds before that moment and the second 0.05 seconds after it.
    rt.AdvanceSeconds(duration / 0.5f - 0.1f);
    EXPECT_EQ(vfx->hurtPool()->CountActive(), 2);
    rt.AdvanceSeconds(0.15);
    EXPECT_EQ(vfx->hurtPool()->CountActive(), 0);
    EXPECT_EQ(vfx->hurtPool()->CountInactive(), 2);
}

TEST_F(BoardEffectsDisplay, ABadSpeedOrAMissingParticleSystemTakesNothingFromThePool) {
    test::LogCapture log;
    // A speed of 0 would make duration / speed meaningless, so the call must be refused before an
    // object is created; CountAll also counts idle objects and would reveal one.
    vfx->PlayHealingVFX({0, 0, 0}, 0, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "错误的速度设置: 0"));
    EXPECT_EQ(vfx->healingPool()->CountAll(), 0);
    vfx->MagicPrefab = vfx->ArrowPrefab;  // a template without particles
    vfx->PlayMagicVFX({0, 0}, {1, 0});
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "没有ParticleSystem"));
    EXPECT_EQ(vfx->magicPool()->CountAll(), 0);
    vfx->HurtPrefab = nullptr;
    vfx->PlayHurtVFX({0, 0, 0}, 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "没有ParticleSystem"));
}

TEST_F(BoardEffectsDisplay, StrikesAndArrowsTurnFromTheAttackerTowardTheTarget) {
    struct Case {
        engine::Vector2 start, end;
        float angle;
        engine::Vector2 at;
    };
    // The angle is measured in degrees counterclockwise from the x axis: straight up is 90 and
    // left is 180. Equal start and end points have no direction and give 0.
    for (const Case& c : {Case{{0, 0}, {0, 2}, 90, {0, 0}}, Case{{0, 0}, {-3, 0}, 180, {0, 0}},
                          Case{{1, 1}, {1, 1}, 0, {1, 1}}}) {
        vfx->LaunchArrow(c.start, c.end, 0.5f);
        engine::GameObject* arrow = nullptr;
        // rfind with position 0 matches only at the front, so it works as a prefix test and
        // accepts a copy whose name goes on after "VFX_arrow".
        for (auto* r : engine::FindObjectsOfType<engine::SpriteRenderer>())
            if (r->gameObject()->name.rfind("VFX_arrow", 0) == 0) arrow = r->gameObject();
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->transform()->position(), (engine::Vector3{c.at.x, c.at.y, 0}));
        EXPECT_NEAR(arrow->transform()->angle(), c.angle, 1e-3);
        // The flight takes 0.5 seconds, so after 0.6 the arrow has landed and is back in its pool,
        // still standing at the target.
        rt.AdvanceSeconds(0.6);
        EXPECT_FALSE(arrow->activeSelf()) << "given back once it landed";
        EXPECT_EQ(arrow->transform()->position(), (engine::Vector3{c.end.x, c.end.y, 0}));
    }
    vfx->PlayMagicVFX({0, 0}, {4, 0});
    engine::ParticleSystem* strike = nullptr;
    for (auto* p : engine::FindObjectsOfType<engine::ParticleSystem>())
        if (p->gameObject()->name.rfind("VFX_magic", 0) == 0) strike = p;
    ASSERT_NE(strike, nullptr);
    // Unlike an arrow, the strike does not travel: it is placed halfway between attacker and
    // target, here (0 + 4) / 2 = 2.
    EXPECT_EQ(strike->transform()->position(), (engine::Vector3{2, 0, 0}));
    EXPECT_EQ(strike->transform()->angle(), 0);
}

TEST_F(BoardEffectsDisplay, TwelveArrowsInFlightLeaveTenIdleAndDiscardTwo) {
    // The arrows have different targets but the same flight time, so all twelve are back within
    // 0.5 seconds. The pool keeps ten idle, and CountAll drops to 10 because the other two are
    // discarded.
    for (int i = 0; i < 12; ++i) vfx->LaunchArrow({0, 0}, {1, static_cast<float>(i)}, 0.3f);
    EXPECT_EQ(vfx->arrowPool()->CountActive(), 12);
    rt.AdvanceSeconds(0.5);
    EXPECT_EQ(vfx->arrowPool()->CountInactive(), 10);
    EXPECT_EQ(vfx->arrowPool()->CountAll(), 10);
}

TEST_F(BoardEffectsDisplay, BrokenTemplateFilesAreRefusedNamingFileAndFieldAndKeepTheOldOnes) {
    test::ScratchFolder scratch;
    struct Case {
        bool numbers;
        json doc;
        std::string field;
    };
    json goodNumber = {{"color", "#FFFFFF"}, {"fontSize", 0.4}, {"riseSpeed", 1}, {"fadeTime", 1}};
    json badNumbers = {{"earn", goodNumber}, {"loss", goodNumber}, {"attack", goodNumber}, {"healing", goodNumber}};
    badNumbers["attack"]["fadeTime"] = 0;
    json burst = {{"duration", 0.4}, {"startColor", "#FFFFFF"}, {"startSize", 0.1}, {"startSpeed", 1}, {"startLifetime", 0.3}};
    json badVfx = {{"hurt", {{"particles", burst}}}, {"healing", {{"particles", burst}}},
                   {"magic", {{"particles", burst}}}, {"arrow", {{"sprite", {{"shape", "blob"}}}, {"size", {1, 1}}}}};
    // The copy swaps the arrow's "blob" for a circle, so the healing shape is the value that this
    // document puts to the test.
    json noShape = badVfx;
    noShape["arrow"]["sprite"] = {{"shape", "circle"}, {"size", 8}};
    noShape["healing"]["particles"]["shape"] = "square";
    const std::vector<Case> cases = {
        {true, badNumbers, "attack.fadeTime"},
        {true, {{"earn", goodNumber}}, "loss"},
        {false, badVfx, "arrow.sprite"},
        {false, noShape, "healing.particles.shape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        std::string path = (scratch.path() / "effects.json").string();
        // The temporary stream closes at the end of this statement, which flushes the text to disk
        // before the loader opens the file.
        std::ofstream(path) << c.doc.dump();
        // A fresh capture per case keeps an earlier case's error from satisfying the checks below.
        test::LogCapture log;
        // The template in use is remembered before loading; a refused file must leave the very
        // same object in place.
        engine::GameObject* before = c.numbers ? numbers->earn_DamageNumber.get() : vfx->HurtPrefab.get();
        bool loaded = c.numbers ? numbers->LoadTemplates(path) : vfx->LoadTemplates(path);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, path)) ;
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "'" + c.field + "'"));
        EXPECT_EQ(c.numbers ? numbers->earn_DamageNumber.get() : vfx->HurtPrefab.get(), before);
    }
}

}  // namespace
