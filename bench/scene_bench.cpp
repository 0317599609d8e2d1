// The main scene headless: how fast plays run against the game clock, and how long start-up takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "DropCoin/DropCoinManager.h"
#include "ETManualManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/AutoPlayer.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/store/Prefs.h"

#include <box2d/box2d.h>

namespace {

// A fresh data folder per run, so every run starts from a new install.
std::string FreshDataDir() {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("zorbel-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void Prepare(const std::string& dir) {
    engine::Debug::SetConsoleEcho(false);
    engine::Prefs::Close();
    engine::Application::SetPersistentDataPath(dir);
    Common::CLogger::Reset();
}

// Simulated game seconds per wall second over 100 one-coin plays on level 0 (target: 500 or more).
void BM_AutoplaySpeed(benchmark::State& state) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        std::string dir = FreshDataDir();
        Prepare(dir);
        {
            engine::Runtime rt;
            // As the headless program runs: no frame is drawn.
            rt.Get<engine::RenderModule>().SetDrawFrames(false);
            engine::Random::InitState(1);
            MainScene::Build();
            auto* player = engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
            player->plays = 100;
            auto begun = std::chrono::steady_clock::now();
            long frames = 0;
            while (!player->done() && frames < 100 * 7200) {
                rt.RunFrames(1);
                ++frames;
            }
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
            simulated += static_cast<double>(frames) / 60.0;
            rt.Quit();
        }
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
    }
    state.counters["game_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_AutoplaySpeed)->Unit(benchmark::kMillisecond)->Iterations(3);

// From an empty runtime to the first frame of the main scene with its content (target: under 200 ms).
void BM_StartupToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::string dir = FreshDataDir();
        Prepare(dir);
        state.ResumeTiming();
        {
            engine::Runtime rt;
            MainScene::Register();
            engine::SceneManager::LoadScene(MainScene::kName);
            rt.RunFrames(1);
            state.PauseTiming();
            rt.Quit();
        }
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of the real main scene on level 0 with N live coins (no drawing), and the same static shapes
// and coins stepped in a raw Box2D world in the same binary; the counter is their ratio (target: 1.3 at most).
void BM_SceneFrameWithCoins(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string dir = FreshDataDir();
    Prepare(dir);
    double engineSeconds = 0, rawSeconds = 0;
    {
        engine::Runtime rt;
        rt.Get<engine::RenderModule>().SetDrawFrames(false);
        engine::Random::InitState(3);
        MainScene::Build();
        rt.RunFrames(2);
        DropCoinManager* loop = DropCoinManager::Instance();
        // The raw world gets every static shape of the scene as it stands.
        b2World raw(b2Vec2(0, -9.81f));
        for (auto* c : engine::FindObjectsOfType<engine::CircleCollider2D>()) {
            if (c->GetComponentInParent<engine::Rigidbody2D>()) continue;
            b2BodyDef def;
            engine::Vector3 p = c->transform()->position();
            def.position.Set(p.x, p.y);
            b2CircleShape shape;
            shape.m_radius = c->radius() * c->transform()->lossyScale().x;
            b2FixtureDef f;
            f.shape = &shape;
            f.isSensor = c->isTrigger();
            raw.CreateBody(&def)->CreateFixture(&f);
        }
        for (auto* c : engine::FindObjectsOfType<engine::BoxCollider2D>()) {
            if (c->GetComponentInParent<engine::Rigidbody2D>()) continue;
            b2BodyDef def;
            engine::Vector3 p = c->transform()->position();
            def.position.Set(p.x, p.y);
            def.angle = c->transform()->angle() * engine::Mathf::Deg2Rad;
            b2PolygonShape shape;
            engine::Vector3 sc = c->transform()->lossyScale();
            shape.SetAsBox(c->size().x * sc.x / 2, c->size().y * sc.y / 2);
            b2FixtureDef f;
            f.shape = &shape;
            f.isSensor = c->isTrigger();
            raw.CreateBody(&def)->CreateFixture(&f);
        }
        float coinRadius = loop->coinPrefab->GetComponent<engine::CircleCollider2D>()->radius();
        for (int i = 0; i < n; ++i) {
            engine::Vector3 at{engine::Random::Range(-3.5f, 3.5f), engine::Random::Range(-4.f, 7.f), 0};
            engine::GameObject* coin = loop->CreateDropCoin(loop->coinPrefab.get());
            coin->transform()->SetPosition(at);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(at.x, at.y);
            b2CircleShape shape;
            shape.m_radius = coinRadius;
            b2FixtureDef f;
            f.shape = &shape;
            f.density = 1;
            raw.CreateBody(&def)->CreateFixture(&f);
        }
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            rt.RunFrames(1);
            auto t1 = std::chrono::steady_clock::now();
            // A 60 Hz frame holds 50/60 fixed steps on average: step the raw world as often.
            static double owed = 0;
            owed += 50.0 / 60.0;
            while (owed >= 1) {
                raw.Step(0.02f, 8, 3);
                owed -= 1;
            }
            auto t2 = std::chrono::steady_clock::now();
            engineSeconds += std::chrono::duration<double>(t1 - t0).count();
            rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        }
        rt.Quit();
    }
    engine::Prefs::Close();
    std::filesystem::remove_all(dir);
    state.counters["ratio_to_raw_box2d"] = rawSeconds > 0 ? engineSeconds / rawSeconds : 0;
}
BENCHMARK(BM_SceneFrameWithCoins)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->Iterations(120);

}  // namespace

// The same speed over layouts drawn from the whole catalogue, every trigger unlocked: 100 one-coin plays
// on level 0 over five layouts (target: 500 game seconds per wall second or more).
void BM_AutoplayWholeCatalogue(benchmark::State& state) {
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        std::string dir = FreshDataDir();
        Prepare(dir);
        {
            engine::Runtime rt;
            rt.Get<engine::RenderModule>().SetDrawFrames(false);
            engine::Random::InitState(1);
            MainScene::Build();
            rt.RunFrames(2);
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
                auto* player = engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
                player->plays = 20;
                auto begun = std::chrono::steady_clock::now();
                long here = 0;
                while (!player->done() && here < 20 * 7200) {
                    rt.RunFrames(1);
                    ++here;
                }
                spent += std::chrono::steady_clock::now() - begun;
                frames += here;
                engine::Destroy(player->gameObject());
                rt.RunFrames(1);
            }
            wall += spent.count();
            simulated += static_cast<double>(frames) / 60.0;
            rt.Quit();
        }
        engine::Prefs::Close();
        std::filesystem::remove_all(dir);
    }
    state.counters["game_s_per_wall_s"] = simulated / wall;
}
BENCHMARK(BM_AutoplayWholeCatalogue)->Unit(benchmark::kMillisecond)->Iterations(3);
