// The main scene headless: how fast plays run against the game clock, and how long start-up takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "DropCoin/DropCoinManager.h"
#include "ETManualManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "Scene/AutoPlayer.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/store/Prefs.h"

#include <box2d/box2d.h>

#include <cmath>
#include <ctime>
#include <unordered_set>

#include "Box2DTwin.h"
#include "HeadlessGame.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DSystem.h"

namespace {

// Simulated game seconds per wall second over 100 one-coin plays on level 0 (target: 500 or more).
void BM_AutoplaySpeed(benchmark::State& state) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        bench::HeadlessGame game(1);
        MainScene::Build();
        AutoPlayer* player = game.AddPlayer(100);
        auto begun = std::chrono::steady_clock::now();
        long frames = game.PlayOut(*player);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        simulated += static_cast<double>(frames) / 60.0;
    }
    state.counters["game_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_AutoplaySpeed)->Unit(benchmark::kMillisecond)->Iterations(3);

// From an empty runtime to the first frame of the main scene with its content (target: under 200 ms).
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = bench::FreshDataDir();
        state.ResumeTiming();
        {
            engine::Runtime rt;
            MainScene::Register();
            engine::SceneManager::LoadScene(MainScene::kName);
            rt.RunFrames(1);
            state.PauseTiming();
        }
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// This thread's processor time: a busy machine's other work does not count against either side.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One frame of the real main scene on level 0 with N live coins (no drawing), against raw Box2D on a
// copy of the scene's own physics world taken once the coins are in it (same bodies, shapes, friction,
// restitution, density, sensors and flags). The two are interleaved: each engine frame is followed by as
// many raw steps as the frame ran fixed steps, and a coin the game removes is removed from the copy too.
// The coins start in the board's upper part, so they fall through the pegs for a while first. They are
// dropped once the scene's opening two seconds have passed, as in the allocation benchmark: the daily
// checks of that opening save to the store, once, whatever the board holds.
// ratio_to_raw_box2d is the engine's frame time over the raw steps' time, over the frames in which all N
// coins were live (targets: 1.25 at most with 10 coins, 1.10 with 100; frames_measured says how many
// there were); engine_us and raw_us are the same per frame. ratio_all_frames counts every frame, those in
// which coins left the board and the game paid and saved them too. Each repetition is one run with a
// scene of its own; the median over the repetitions is the figure (the machine may be busy).
void BM_SceneFrameWithCoins(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double engineSeconds = 0, rawSeconds = 0, engineAll = 0, rawAll = 0;
    std::int64_t frames = 0;
    {
        bench::HeadlessGame game(3);
        engine::Runtime& rt = game.rt();
        MainScene::Build();
        rt.RunFrames(120);
        bench::HeadlessGame::DropCoins(n);
        auto& physics = engine::Physics2D::system();
        Box2DTwin raw(physics.box2dWorld());
        const std::size_t allLive = raw.bodyCount();
        std::unordered_set<const b2Body*> live;
        for (auto _ : state) {
            float fixedBefore = engine::Time::fixedTime();
            double t0 = ThreadSeconds();
            rt.RunFrames(1);
            double t1 = ThreadSeconds();
            int steps = static_cast<int>(std::lround((engine::Time::fixedTime() - fixedBefore) / 0.02f));
            for (int i = 0; i < steps; ++i) raw.Step(0.02f, physics.velocityIterations, physics.positionIterations);
            double t2 = ThreadSeconds();
            engineAll += t1 - t0;
            rawAll += t2 - t1;
            state.PauseTiming();
            live.clear();
            for (const b2Body* b = physics.box2dWorld().GetBodyList(); b; b = b->GetNext()) live.insert(b);
            if (live.size() == allLive) {
                engineSeconds += t1 - t0;
                rawSeconds += t2 - t1;
                ++frames;
            }
            raw.RemoveMissing(live);
            state.ResumeTiming();
        }
    }
    state.counters["ratio_to_raw_box2d"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
    state.counters["ratio_all_frames"] = rawAll > 0 ? engineAll / rawAll : 0;
    state.counters["frames_measured"] = static_cast<double>(frames);
    state.counters["engine_us"] = engineSeconds * 1e6 / static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["raw_us"] = rawSeconds * 1e6 / static_cast<double>(std::max<std::int64_t>(frames, 1));
}
BENCHMARK(BM_SceneFrameWithCoins)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300)
    ->Repetitions(7);

}  // namespace

// The same speed over layouts drawn from the whole catalogue, every trigger unlocked: 100 one-coin plays
// on level 0 over five layouts (target: 500 game seconds per wall second or more).
void BM_AutoplayWholeCatalogue(benchmark::State& state) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        bench::HeadlessGame game(1);
        MainScene::Build();
        game.rt().RunFrames(2);
        EffectTriggerManager* board = EffectTriggerManager::Instance();
        std::vector<int> all(static_cast<std::size_t>(board->EffectTriggerList->Count()));
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
        ETManualManager::Instance()->UnlockIDs(all);
        long frames = 0;
        std::chrono::duration<double> spent{};
        for (int layout = 0; layout < 5; ++layout) {
            for (auto& t : std::vector<engine::Ref<EffectTrigger>>(board->effectTriggers))
                if (EffectTrigger* e = t.get()) board->DestroyEffectTrigger(e, true);
            while (board->IsCanGetEffectTrigger())
                if (!board->GetEffectTrigger_RandomUnlock()) break;
            AutoPlayer* player = game.AddPlayer(20);
            auto begun = std::chrono::steady_clock::now();
            frames += game.PlayOut(*player);
            spent += std::chrono::steady_clock::now() - begun;
            engine::Destroy(player->gameObject());
            game.rt().RunFrames(1);
        }
        wall += spent.count();
        simulated += static_cast<double>(frames) / 60.0;
    }
    state.counters["game_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_AutoplayWholeCatalogue)->Unit(benchmark::kMillisecond)->Iterations(3);
