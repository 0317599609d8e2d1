/*
 * Checks how many particles a ParticleSystem emits and keeps, when it plays or stops, and where
 * its particles go. The fixture makes each system on an inactive object, so a test can set the
 * fields first and then start it by activating the object. Time moves only when a test runs frames
 * or advances seconds on the Runtime, which makes the counts exact. Later tests add prefabs, the
 * EffectsSystem visitor and an ObjectPool to the same set-up.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/effects/EffectsSystem.h"
#include "engine/effects/ObjectPool.h"
#include "engine/effects/ParticleSystem.h"

using namespace engine;

namespace {

class Particles : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }

    // A system whose particles outlive every test, so counts show emission alone.
    static ParticleSystem* MakeSystem(const char* name = "fx") {
        auto* go = GameObject::Create(name);
        // Must come before AddComponent: an active object would start playing with default values
        // before the fields below are set.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->startLifetime = 100;
        // Leaves emission entirely to the rate or bursts that a test sets.
        ps->emission.rateOverTime = 0;
        // With a fixed seed the random directions and positions are the same on every run.
        ps->useAutoRandomSeed = false;
        ps->randomSeed = 7;
        return ps;
    }
    // Activation alone starts the system, unless playOnAwake is off.
    static void Start(ParticleSystem* ps) { ps->gameObject()->SetActive(true); }

    Runtime rt;
};

// One row of the emission table. A burst is a time within the cycle and a count, `seconds` is how
// long the game runs, and `expected` is the number alive at the end.
struct EmissionCase {
    const char* name;
    float rate;
    std::vector<ParticleSystem::Burst> bursts;
    float duration;
    bool loop;
    int maxParticles;
    double seconds;
    int expected;
};

TEST_F(Particles, EmitsRateAndBurstsOverAKnownTime) {
    // The looping burst has a 1 s cycle, so 2.5 s covers the starts at 0, 1 and 2 and gives 3 x 4
    // = 12. The one-shot rate stops after its single second at 20, however long the game runs on.
    // The capped row would reach 50 + 100 = 150 but is held at 60.
    const EmissionCase cases[] = {
        {"rate 10 for 1 s", 10, {}, 5, true, 1000, 1.0, 10},
        {"rate 10 for half a second", 10, {}, 5, true, 1000, 0.5, 5},
        {"two bursts inside one cycle", 0, {{0, 5}, {0.5f, 3}}, 5, true, 1000, 1.0, 8},
        {"a burst not reached yet", 0, {{0, 5}, {2.f, 3}}, 5, true, 1000, 1.0, 5},
        {"a looping burst fires every cycle", 0, {{0, 4}}, 1, true, 1000, 2.5, 12},
        {"a one-shot system stops after its duration", 20, {}, 1, false, 1000, 3.0, 20},
        {"a one-shot burst at the very end", 0, {{1.f, 2}}, 1, false, 1000, 2.0, 2},
        {"bursts and rate add up", 10, {{0, 30}}, 5, true, 1000, 1.0, 40},
        {"maxParticles caps the count", 100, {{0, 50}}, 5, true, 60, 1.0, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleSystem* ps = MakeSystem();
        ps->emission.rateOverTime = c.rate;
        ps->emission.bursts = c.bursts;
        ps->duration = c.duration;
        ps->loop = c.loop;
        ps->maxParticles = c.maxParticles;
        Start(ps);
        rt.AdvanceSeconds(c.seconds);
        EXPECT_EQ(ps->particleCount(), c.expected);
        Destroy(ps->gameObject());
        // Lets the destroyed system go before the next row starts.
        rt.RunFrames(1);
    }
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* ps = MakeSystem();
    ps->startLifetime = 1;
    ps->duration = 1;
    ps->loop = false;
    ps->emission.bursts = {{0, 10}};
    Start(ps);
    rt.AdvanceSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->isPlaying());
    rt.AdvanceSeconds(0.4);
    EXPECT_EQ(ps->particleCount(), 10);
    // Now 1.1 s in total, past both the one-second cycle and the one-second lifetime. At 0.9 s the
    // burst was still complete, so particles die by age and not gradually.
    rt.AdvanceSeconds(0.2);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, SimulationSpeedScalesEmissionAndLifetime) {
    struct Case {
        float speed;
        double seconds;
        int emitted;  // rate 10 over a one-second one-shot cycle
        bool emitting;
    };
    // The system's own time is game time multiplied by speed. Speed 2 for 0.5 s is a full
    // one-second cycle, so all 10 are out and emission has ended; speed 0.5 for 1 s is half a
    // cycle and gives 5.
    for (Case c : {Case{1, 0.5, 5, true}, Case{2, 0.5, 10, false}, Case{0.5f, 1.0, 5, true}}) {
        SCOPED_TRACE(c.speed);
        ParticleSystem* ps = MakeSystem();
        ps->simulationSpeed = c.speed;
        ps->duration = 1;
        ps->loop = false;
        ps->emission.rateOverTime = 10;
        Start(ps);
        rt.AdvanceSeconds(c.seconds);
        EXPECT_EQ(ps->particleCount(), c.emitted);
        EXPECT_EQ(ps->isEmitting(), c.emitting);
        Destroy(ps->gameObject());
        rt.RunFrames(1);
    }

    // Lifetime 1 at speed 2 is over after half a second of game time.
    ParticleSystem* fast = MakeSystem();
    fast->simulationSpeed = 2;
    fast->startLifetime = 1;
    fast->emission.bursts = {{0, 3}};
    Start(fast);
    // 0.4 s at speed 2 is an age of 0.8, still below 1; the next 0.2 s brings it to 1.2.
    rt.AdvanceSeconds(0.4);
    EXPECT_EQ(fast->particleCount(), 3);
    rt.AdvanceSeconds(0.2);
    EXPECT_EQ(fast->particleCount(), 0);
}

TEST_F(Particles, RunsInScaledTime) {
    ParticleSystem* ps = MakeSystem();
    ps->emission.rateOverTime = 10;
    Start(ps);
    Time::SetTimeScale(0.5f);
    // One second at scale 0.5 is half a second for the system, so a rate of 10 gives 5. At scale 0
    // nothing is added, however long the game runs.
    rt.AdvanceSeconds(1.0);
    EXPECT_EQ(ps->particleCount(), 5);
    Time::SetTimeScale(0);
    rt.AdvanceSeconds(1.0);
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(Particles, StopEmittingKeepsParticlesStopAndClearDropsThem) {
    ParticleSystem* ps = MakeSystem();
    ps->emission.rateOverTime = 10;
    Start(ps);
    rt.AdvanceSeconds(0.5);
    ASSERT_EQ(ps->particleCount(), 5);

    // The default only ends emission. The system no longer counts as playing, yet it is alive as
    // long as the five particles are.
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    rt.AdvanceSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), 5);

    ps->Play();  // a stopped system starts a new cycle and emits again
    rt.AdvanceSeconds(0.5);
    // The five kept from before the stop plus five new ones.
    EXPECT_EQ(ps->particleCount(), 10);

    ps->Clear();  // clearing a playing system leaves it playing
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    rt.AdvanceSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), 5);

    ps->Stop(ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    rt.AdvanceSeconds(0.5);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, PlaysWhenItsObjectIsActivated) {
    ParticleSystem* ps = MakeSystem();
    ps->emission.bursts = {{0, 6}};
    // Frames pass while the object is inactive, which must neither start the system nor use up its
    // burst.
    rt.RunFrames(3);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    Start(ps);
    // Playing begins with the activation itself, but the burst at time 0 needs a frame to be
    // emitted.
    EXPECT_TRUE(ps->isPlaying());
    rt.RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 6);

    // Deactivating clears it; the next activation starts a fresh cycle, so the burst fires again.
    ps->gameObject()->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    rt.RunFrames(1);
    ps->gameObject()->SetActive(true);
    rt.RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 6);

    ParticleSystem* manual = MakeSystem("manual");
    // Has to be set before the object is activated, since activation is what reads it.
    manual->playOnAwake = false;
    manual->emission.bursts = {{0, 2}};
    Start(manual);
    rt.RunFrames(2);
    EXPECT_EQ(manual->particleCount(), 0);
    manual->Play();
    rt.RunFrames(1);
    EXPECT_EQ(manual->particleCount(), 2);
}

TEST_F(Particles, CopiesOfATemplatePlayAndTheTemplateDoesNot) {
    auto* prefab = GameObject::CreatePrefab("burst");
    auto* tpl = prefab->AddComponent<ParticleSystem>();
    tpl->startLifetime = 100;
    tpl->emission.rateOverTime = 0;
    tpl->emission.bursts = {{0, 4}};
    tpl->startColor = Color::red();
    tpl->duration = 2;

    // Cloning a component gives the matching component on a new object. That copy plays without
    // being activated by hand, while the prefab stays idle through the same frame.
    auto* copy = Instantiate(*tpl);
    rt.RunFrames(1);
    EXPECT_EQ(tpl->particleCount(), 0);
    EXPECT_EQ(copy->particleCount(), 4);
    EXPECT_EQ(copy->duration, 2);
    EXPECT_EQ(copy->particles()[0].color, Color::red());

    // A copy made while the original is mid-cycle starts from the beginning, not from its state.
    auto* second = Instantiate(*copy);
    // Checked before another frame runs. The source already has four particles and some elapsed
    // time, so copied state would show up here as non-zero values.
    EXPECT_EQ(second->particleCount(), 0);
    EXPECT_EQ(second->time(), 0);
}

TEST_F(Particles, TheSameSeedRepeatsTheSameParticles) {
    auto positions = [](const ParticleSystem& ps) {
        std::vector<Vector2> out;
        for (const Particle& p : ps.particles()) out.push_back(p.position);
        return out;
    };
    ParticleSystem* a = MakeSystem("a");
    ParticleSystem* b = MakeSystem("b");
    ParticleSystem* other = MakeSystem("other");
    // a and b share the fixture's seed 7; only this one differs, so any difference in positions
    // comes from the seed.
    other->randomSeed = 8;
    for (ParticleSystem* ps : {a, b, other}) {
        ps->shape.type = ParticleShapeType::Circle;
        ps->shape.radius = 2;
        ps->emission.rateOverTime = 20;
        Start(ps);
    }
    rt.AdvanceSeconds(1.0);
    ASSERT_EQ(a->particleCount(), 20);
    EXPECT_EQ(positions(*a), positions(*b));
    EXPECT_NE(positions(*a), positions(*other));

    // With the automatic seed, the shared generator's seed decides.
    auto run = [&](std::uint32_t seed) {
        // Seeds the shared generator before the system starts, since the automatic seed is drawn
        // from it. Everything else is the same in each run.
        Random::InitState(seed);
        ParticleSystem* ps = MakeSystem("auto");
        ps->useAutoRandomSeed = true;
        ps->shape.type = ParticleShapeType::Circle;
        ps->emission.bursts = {{0, 5}};
        Start(ps);
        rt.RunFrames(1);
        // Copies the positions out before the object that owns the particles is destroyed.
        auto out = positions(*ps);
        Destroy(ps->gameObject());
        return out;
    };
    EXPECT_EQ(run(42), run(42));
    EXPECT_NE(run(42), run(43));
}

TEST_F(Particles, ShapesAimTheParticles) {
    // A cone flies along the object's +x axis, turned with the object.
    ParticleSystem* cone = MakeSystem("cone");
    cone->shape.type = ParticleShapeType::Cone;
    cone->shape.angle = 10;
    cone->startSpeed = 4;
    cone->emission.bursts = {{0, 50}};
    cone->transform()->SetPosition({3, 1, 0});
    // Turns the object's +x axis to point along world +y, which is why the checks below expect y
    // to be the large component.
    cone->transform()->SetAngle(90);
    Start(cone);
    rt.RunFrames(1);
    ASSERT_EQ(cone->particleCount(), 50);
    for (const Particle& p : cone->particles()) {
        EXPECT_NEAR(p.velocity.magnitude(), 4, 1e-3);
        // The angle is the most a particle may deviate to either side. With speed 4 and 10
        // degrees, y is at least about 3.94 and x at most about 0.69 either way.
        EXPECT_GT(p.velocity.y, 4 * std::cos(10 * Mathf::Deg2Rad) - 1e-3);
        EXPECT_LE(std::fabs(p.velocity.x), 4 * std::sin(10 * Mathf::Deg2Rad) + 1e-3);
    }

    // A circle starts inside its radius around the object and flies outwards.
    ParticleSystem* ring = MakeSystem("ring");
    ring->shape.type = ParticleShapeType::Circle;
    ring->shape.radius = 1.5f;
    // Slow enough that a particle is still practically at its starting point after a frame, but
    // not zero, because the direction check needs a velocity.
    ring->startSpeed = 0.001f;
    ring->emission.bursts = {{0, 50}};
    ring->transform()->SetPosition({-2, 5, 0});
    Start(ring);
    rt.RunFrames(1);
    ASSERT_EQ(ring->particleCount(), 50);
    for (const Particle& p : ring->particles()) {
        Vector2 off = p.position - Vector2{-2, 5};
        EXPECT_LE(off.magnitude(), 1.5f + 1e-3);
        // A dot product of zero or more means the particle does not move back towards the centre;
        // the small margin is for rounding.
        EXPECT_GE(Vector2::Dot(off, p.velocity), -1e-6);
    }
}

TEST_F(Particles, GravityModifierPullsParticlesDown) {
    ParticleSystem* ps = MakeSystem();
    ps->startSpeed = 0;
    ps->gravityModifier = 1;
    ps->emission.bursts = {{0, 1}};
    Start(ps);
    // This frame fires the burst, so the second that follows is the particle's whole fall.
    rt.RunFrames(1);
    rt.AdvanceSeconds(1.0);
    // Half g t squared, within the error of per-frame steps.
    EXPECT_NEAR(ps->particles()[0].position.y, -0.5 * 9.81, 0.15);
    // Velocity grows by the same amount per second whatever the frame length, so it can be checked
    // far more tightly than the position.
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81, 1e-3);
    EXPECT_EQ(ps->particles()[0].position.x, 0);
}

TEST_F(Particles, TheVisitorWalksRunningSystemsInHierarchyOrder) {
    ParticleSystem* parent = MakeSystem("parent");
    ParticleSystem* child = MakeSystem("child");
    ParticleSystem* sibling = MakeSystem("sibling");
    ParticleSystem* hidden = MakeSystem("hidden");
    ParticleSystem* empty = MakeSystem("empty");
    // Gives parent with child below it, then sibling with hidden below it, then empty.
    child->transform()->SetParent(parent->transform());
    hidden->transform()->SetParent(sibling->transform());
    for (ParticleSystem* ps : {parent, child, sibling, hidden}) {
        ps->emission.bursts = {{0, 2}};
        Start(ps);
    }
    Start(empty);  // no particles: nothing to draw
    rt.RunFrames(1);
    // Done after the frame, so this system had already emitted its two particles; deactivating it
    // must take it out of the walk.
    hidden->gameObject()->SetActive(false);

    std::vector<std::string> order;
    int particles = 0;
    auto& fx = rt.Get<EffectsSystem>();
    fx.ForEachParticleSystem([&](const ParticleSystem& ps) { order.push_back(ps.gameObject()->name); });
    fx.VisitParticles([&](const ParticleSystem&, const Particle& p) {
        ++particles;
        EXPECT_EQ(p.color, Color::white());
    });
    EXPECT_EQ(order, (std::vector<std::string>{"parent", "child", "sibling"}));
    // Three visited systems with two particles each.
    EXPECT_EQ(particles, 6);
}

TEST_F(Particles, APooledBurstPlaysEachTimeItIsTaken) {
    auto* prefab = GameObject::CreatePrefab("hurt");
    auto* tpl = prefab->AddComponent<ParticleSystem>();
    tpl->emission.rateOverTime = 0;
    tpl->emission.bursts = {{0, 3}};
    // With a 0.5 s cycle and a 0.25 s lifetime, the 0.6 s below outlasts both, so the effect is
    // over before it is released.
    tpl->duration = 0.5f;
    tpl->loop = false;
    tpl->startLifetime = 0.25f;

    ObjectPool<GameObject*> pool([&] { return Instantiate(*prefab); },
                                 [](GameObject* g) { g->SetActive(true); },
                                 [](GameObject* g) { g->SetActive(false); }, [](GameObject* g) { Destroy(g); });
    GameObject* first = pool.Get();
    rt.RunFrames(1);
    auto* ps = first->GetComponent<ParticleSystem>();
    EXPECT_EQ(ps->particleCount(), 3);
    rt.AdvanceSeconds(0.6);
    EXPECT_FALSE(ps->IsAlive());
    pool.Release(first);

    GameObject* again = pool.Get();
    // The pool must hand back the same object, because `ps` still points at that object's
    // component in the checks below.
    ASSERT_EQ(again, first);
    rt.RunFrames(1);
    EXPECT_EQ(ps->particleCount(), 3);
    EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
