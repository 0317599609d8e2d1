// The game's level-0 board (its pegs, side walls, bumpers and extra walls) crowded with 1000 or 3000
// coins, stepped by the engine in the game's swept-collision setting and by raw Box2D on a copy of the
// same world made once the coins are in (Box2D's own default: every step swept). The coins start as one
// tall column over the board, so the upper ones arrive fast into the lower ones jammed among the pegs;
// a coin that falls out at the bottom goes back to its place in the column, at rest. The three worlds
// are stepped in turn, each step timed on this thread's processor clock.
//
// Each repetition prints ratio_to_raw_box2d (the engine's fixed step, coins' FixedUpdate included, over
// raw Box2D's step), ratio_to_raw_discrete (over raw Box2D with the sweep off: the floor), and
// swept_share (the engine steps that swept), and sweep_of_step / raw_sweep_of_step (the share of Box2D's
// own step time that went to its swept collision, from Box2D's profile, in the engine's world and the
// raw one); the median line is over the repetitions.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Box2DTwin.h"
#include "Scene/LevelBuilder.h"
#include "Scene/LevelLayout.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/Physics2D.h"

namespace {

constexpr float kDt = 0.02f;
constexpr int kColumns = 15;
constexpr float kGap = 0.52f;
constexpr float kBottom = -8;  // below the view: the coin has left the board
constexpr int kWarmSteps = 100, kSteps = 100;

double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

b2Vec2 ColumnPlace(const LevelLayout& layout, int i) {
    return {(static_cast<float>(i % kColumns) - (kColumns - 1) / 2.f) * kGap,
            layout.spawn.y + 0.6f + static_cast<float>(i / kColumns) * kGap};
}

class ColumnCoin : public engine::Behaviour {
    ZORBEL_COMPONENT(ColumnCoin)
public:
    engine::Vector2 home;
    engine::Rigidbody2D* body = nullptr;
    void Awake() override { body = GetComponent<engine::Rigidbody2D>(); }
    void FixedUpdate() override {
        if (transform()->position().y >= kBottom) return;
        transform()->SetPosition({home.x, home.y, 0});
        body->SetVelocity({0, 0});
    }
};

// A raw copy of the engine's world that puts its coins back the same way.
struct RawBoard {
    Box2DTwin twin;
    std::vector<std::pair<b2Body*, b2Vec2>> homes;
    RawBoard(const b2World& source, bool swept) : twin(source) {
        twin.world().SetContinuousPhysics(swept);
        for (b2Body* b = twin.world().GetBodyList(); b; b = b->GetNext())
            if (b->GetType() == b2_dynamicBody) homes.emplace_back(b, b->GetPosition());
    }
    void Step(const engine::Physics2DSystem& physics) {
        for (auto& [b, home] : homes)
            if (b->GetPosition().y < kBottom) {
                b->SetTransform(home, 0);
                b->SetLinearVelocity({0, 0});
            }
        twin.Step(kDt, physics.velocityIterations, physics.positionIterations);
    }
};

void BM_CrowdedBoard(benchmark::State& state) {
    engine::Debug::SetConsoleEcho(false);
    const int n = static_cast<int>(state.range(0));
    double engineSeconds = 0, rawSeconds = 0, discreteSeconds = 0;
    double engineSweep = 0, engineBox2D = 0, rawSweep = 0, rawBox2D = 0;
    int swept = 0, steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Runtime rt{engine::RuntimeOptions{nullptr, kDt}};
        auto& physics = engine::Physics2D::system();
        physics.SetContinuousCollision(MainScene::kContinuousCollision);
        std::optional<LevelLayout> layout =
            LevelLayout::LoadFile(engine::AssetDatabase::Current().contentRoot() + "/" + LevelLayout::ContentKey(0));
        if (!layout) {
            state.SkipWithError("no level 0 layout in the content folder");
            return;
        }
        engine::GameObject* level = LevelBuilder::BuildLevel(*layout);
        level->SetActive(true);
        for (engine::GameObject* w : LevelBuilder::BuildExtraWalls(*layout, *level->transform())) w->SetActive(true);
        for (int i = 0; i < n; ++i) {
            b2Vec2 p = ColumnPlace(*layout, i);
            auto* coin = engine::GameObject::Create("coin");
            coin->transform()->SetPosition({p.x, p.y, 0});
            coin->AddComponent<engine::Rigidbody2D>();
            auto* col = coin->AddComponent<engine::CircleCollider2D>();
            col->SetRadius(MainScene::kCoinRadius);
            col->SetBounciness(0.35f);
            coin->AddComponent<ColumnCoin>()->home = {p.x, p.y};
        }
        rt.RunFrames(1);  // wakes every behaviour; the first step is taken
        RawBoard raw(physics.box2dWorld(), true), discrete(physics.box2dWorld(), false);
        auto engineStep = [&] {
            rt.world().RunFixedUpdate();
            physics.FixedStep(kDt);
        };
        for (int i = 0; i < kWarmSteps; ++i) {
            engineStep();
            raw.Step(physics);
            discrete.Step(physics);
        }
        for (int i = 0; i < kSteps; ++i) {
            double t0 = ThreadSeconds();
            engineStep();
            double t1 = ThreadSeconds();
            raw.Step(physics);
            double t2 = ThreadSeconds();
            discrete.Step(physics);
            double t3 = ThreadSeconds();
            engineSeconds += t1 - t0;
            rawSeconds += t2 - t1;
            discreteSeconds += t3 - t2;
            swept += physics.sweptLastStep();
            const b2Profile& ours = physics.box2dWorld().GetProfile();
            const b2Profile& theirs = raw.twin.world().GetProfile();
            // Box2D leaves the last sweep's time in its profile through the steps it does not sweep.
            engineSweep += physics.sweptLastStep() ? ours.solveTOI : 0;
            engineBox2D += ours.step;
            rawSweep += theirs.solveTOI;
            rawBox2D += theirs.step;
            ++steps;
        }
        state.ResumeTiming();
    }
    state.counters["ratio_to_raw_box2d"] = engineSeconds / rawSeconds;
    state.counters["ratio_to_raw_discrete"] = engineSeconds / discreteSeconds;
    state.counters["engine_us"] = engineSeconds * 1e6 / steps;
    state.counters["raw_us"] = rawSeconds * 1e6 / steps;
    state.counters["swept_share"] = static_cast<double>(swept) / steps;
    state.counters["sweep_of_step"] = engineSweep / engineBox2D;
    state.counters["raw_sweep_of_step"] = rawSweep / rawBox2D;
}
BENCHMARK(BM_CrowdedBoard)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
