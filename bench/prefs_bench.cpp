// Cost of saving and reading one preference in the encrypted store of 1000 keys (a commit per write).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"
#include "engine/store/PrefsStore.h"

namespace {

// Each benchmark builds its own store of Key_0 to Key_999 outside the timed loop, then times one
// call per iteration. The folder is named by process id alone, so the destructor must remove it
// for the next run to start empty, and it releases the store first.
struct BenchStore {
    std::filesystem::path dir;
    std::unique_ptr<engine::PrefsStore> store;
    BenchStore() {
        engine::Debug::SetConsoleEcho(false);
        dir = std::filesystem::temp_directory_path() / ("zorbel-bench-prefs-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        store = std::make_unique<engine::PrefsStore>((dir / "prefs.db").string(), "bench key");
        for (int i = 0; i < 1000; ++i) store->SetInt("Key_" + std::to_string(i), i);
    }
    ~BenchStore() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_PrefsSetInt(benchmark::State& state) {
    BenchStore b;
    int v = 0;
    // The value changes on every write, so none repeats what is already stored.
    for (auto _ : state) b.store->SetInt("Money_GoldCoinManager", ++v);
}
BENCHMARK(BM_PrefsSetInt)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrefsGetInt(benchmark::State& state) {
    BenchStore b;
    // The key must exist, or the loop would time a failed lookup.
    b.store->SetInt("Money_GoldCoinManager", 1);
    for (auto _ : state) benchmark::DoNotOptimize(b.store->GetInt("Money_GoldCoinManager"));
}
BENCHMARK(BM_PrefsGetInt)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
