// The zorbel program itself, run as a player runs it, headless: how fast autoplay runs against the game
// clock, how long start-up takes, and how much memory a run peaks at. Each figure is the whole process
// (dynamic loading, content, first run's store, exit included) over several runs: the median and the
// smallest and largest run are reported.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// Runs the program with `args` and a fresh data folder, its output thrown away.
Run RunZorbel(std::vector<std::string> args) {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("zorbel-proc-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    args.insert(args.begin(), ZORBEL_EXE);
    args.push_back("--data-dir");
    args.push_back(dir.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    pid_t pid = 0;
    auto begun = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        struct rusage usage {};
        int status = 0;
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
            run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
            run.status = status;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove_all(dir);
    return run;
}

// Median, smallest and largest of the runs' figures as counters named `name`, `name_min`, `name_max`.
void Report(benchmark::State& state, const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return;
    std::size_t m = values.size() / 2;
    double median = values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
    state.counters[name] = median;
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_max"] = values.back();
}

bool Ok(benchmark::State& state, const Run& r) {
    if (r.status == 0) return true;
    state.SkipWithError("zorbel did not run to the end");
    return false;
}

constexpr int kRuns = 3;

// Game seconds per wall second: 600 game seconds of headless autoplay (target: 3000 or more).
void BM_ProcessAutoplaySpeed(benchmark::State& state) {
    constexpr double kGameSeconds = 600;
    std::vector<double> speeds;
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) {
            Run r = RunZorbel({"--headless", "--autoplay", "1000000", "--seconds", "600", "--seed", "1"});
            if (!Ok(state, r)) return;
            speeds.push_back(kGameSeconds / r.seconds);
        }
    Report(state, "game_s_per_wall_s", speeds);
}
BENCHMARK(BM_ProcessAutoplaySpeed)->Unit(benchmark::kMillisecond)->Iterations(1);

// Milliseconds from starting the program to its exit after the first headless frame (target: 50 at most).
void BM_ProcessStartupToFirstFrame(benchmark::State& state) {
    std::vector<double> ms;
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) {
            Run r = RunZorbel({"--headless", "--frames", "1"});
            if (!Ok(state, r)) return;
            ms.push_back(r.seconds * 1000);
        }
    Report(state, "startup_ms", ms);
}
BENCHMARK(BM_ProcessStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// Peak resident memory in megabytes of a 50-play headless autoplay (target: 25 at most).
void BM_ProcessPeakMemory(benchmark::State& state) {
    std::vector<double> mb;
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) {
            Run r = RunZorbel({"--headless", "--autoplay", "50", "--seed", "1"});
            if (!Ok(state, r)) return;
            mb.push_back(r.peakMegabytes);
        }
    Report(state, "peak_mb", mb);
}
BENCHMARK(BM_ProcessPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
