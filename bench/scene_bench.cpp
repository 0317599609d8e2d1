// The main scene headless: how fast plays run against the game clock, and how long start-up takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "DropCoin/DropCoinManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/AutoPlayer.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/store/Prefs.h"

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

}  // namespace
