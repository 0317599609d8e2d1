// Cost of saving and reading one preference in the encrypted store (a synced commit per write).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/store/PrefsStore.h"

namespace {

std::filesystem::path BenchFolder() {
    auto p = std::filesystem::temp_directory_path() / ("zorbel-bench-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p;
}

void BM_PrefsSetInt(benchmark::State& state) {
    engine::Debug::SetConsoleEcho(false);
    auto dir = BenchFolder();
    {
        engine::PrefsStore store((dir / "prefs.db").string(), "bench key");
        int v = 0;
        for (auto _ : state) store.SetInt("Money_GoldCoinManager", ++v);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsGetInt(benchmark::State& state) {
    engine::Debug::SetConsoleEcho(false);
    auto dir = BenchFolder();
    {
        engine::PrefsStore store((dir / "prefs.db").string(), "bench key");
        store.SetInt("Money_GoldCoinManager", 1);
        for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Money_GoldCoinManager"));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
