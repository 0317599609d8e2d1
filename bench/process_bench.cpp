// The zorbel program itself, run as a player runs it, headless: how fast autoplay runs against the game
// clock, how long start-up takes, and how much memory a run peaks at. Each figure is the whole process
// (dynamic loading, content, first run's store, exit included) over several runs: the median and the
// smallest and largest run are reported.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "HeadlessGame.h"
#include "Scene/MainScene.h"

extern char** environ;

namespace {

struct Run {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// The program's own high-water mark of resident memory, in kilobytes (0 once it is gone). The resource
// usage wait4 reports is no good for this: a spawned child's peak starts at its parent's, and this
// process holds a whole scene of its own.
double HighWaterKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
    return 0;
}

// Runs `exe` with `args` and a fresh data folder, its output thrown away. With `watchMemory` its
// memory is read every fraction of a millisecond until it exits (its peak only ever grows).
Run RunProgram(const char* exe, std::vector<std::string> args, bool watchMemory = false) {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("zorbel-proc-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    args.insert(args.begin(), exe);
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
        int status = 0;
        double peak = 0;
        pid_t done = 0;
        while (watchMemory && (done = waitpid(pid, &status, WNOHANG)) == 0) {
            peak = std::max(peak, HighWaterKilobytes(pid));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        if (done == 0) done = waitpid(pid, &status, 0);
        if (done == pid) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
            run.peakMegabytes = peak / 1024.0;
            run.status = status;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    std::filesystem::remove_all(dir);
    return run;
}

Run RunZorbel(std::vector<std::string> args, bool watchMemory = false) {
    return RunProgram(ZORBEL_EXE, std::move(args), watchMemory);
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t m = values.size() / 2;
    return values.size() % 2 ? values[m] : (values[m - 1] + values[m]) / 2;
}

// Median, smallest and largest of the runs' figures as counters named `name`, `name_min`, `name_max`.
void Report(benchmark::State& state, const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return;
    state.counters[name] = Median(values);
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_max"] = values.back();
}

bool Ok(benchmark::State& state, const Run& r) {
    if (r.status == 0) return true;
    state.SkipWithError("zorbel did not run to the end");
    return false;
}

constexpr int kRuns = 3;

// The game time `plays` seeded one-coin plays take, counted frame by frame in this process the way the
// headless program runs them (the program itself does not print it).
double GameSecondsOfAutoplay(int plays, int seed) {
    bench::HeadlessGame game(static_cast<std::uint32_t>(seed));
    MainScene::Register();
    engine::SceneManager::LoadScene(MainScene::kName);
    return static_cast<double>(game.PlayOut(*game.AddPlayer(plays))) / 60.0;
}

// Game seconds per wall second of a 100-play seeded headless autoplay, start-up and exit included
// (target: 3000 or more). The game time is counted in this process for the same plays and seed.
void BM_ProcessAutoplaySpeed(benchmark::State& state) {
    constexpr int kPlays = 100;
    double game = GameSecondsOfAutoplay(kPlays, 1);
    std::vector<double> speeds;
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) {
            Run r = RunZorbel({"--headless", "--autoplay", std::to_string(kPlays), "--seed", "1"});
            if (!Ok(state, r)) return;
            speeds.push_back(game / r.seconds);
        }
    Report(state, "game_s_per_wall_s", speeds);
    state.counters["game_s"] = game;
}
BENCHMARK(BM_ProcessAutoplaySpeed)->Unit(benchmark::kMillisecond)->Iterations(1);

// Milliseconds from starting the program to its exit after the first headless frame, a fresh install's
// (startup_ms, target: 50 at most), and the same less an empty process's start (startup_less_empty_ms,
// target: 12 at most). The empty process is a program that returns at once, linked like zorbel (the
// same libraries, loaded the same way), so what is left out is only what starting any such process
// costs; zorbel's own loading, static set-up and exit stay in. The two run in turns, each pair one
// after the other, so a machine that grows busier slows both alike; the figure is the median of the
// pairs' differences (empty_ms: the empty program's own median).
void BM_ProcessStartupToFirstFrame(benchmark::State& state) {
    constexpr int kPairs = 9;
    std::vector<double> ms, empty, less;
    for (auto _ : state)
        for (int i = 0; i < kPairs; ++i) {
            Run e = RunProgram(ZORBEL_EMPTY_EXE, {"--headless", "--frames", "1"});
            Run r = RunZorbel({"--headless", "--frames", "1"});
            if (!Ok(state, r) || !Ok(state, e)) return;
            ms.push_back(r.seconds * 1000);
            empty.push_back(e.seconds * 1000);
            less.push_back((r.seconds - e.seconds) * 1000);
        }
    Report(state, "startup_ms", ms);
    Report(state, "startup_less_empty_ms", less);
    state.counters["empty_ms"] = Median(empty);
}
BENCHMARK(BM_ProcessStartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

// Peak resident memory in megabytes of a 50-play headless autoplay, the program's own (target: 25 at most).
void BM_ProcessPeakMemory(benchmark::State& state) {
    std::vector<double> mb;
    for (auto _ : state)
        for (int i = 0; i < kRuns; ++i) {
            Run r = RunZorbel({"--headless", "--autoplay", "50", "--seed", "1"}, true);
            if (!Ok(state, r)) return;
            mb.push_back(r.peakMegabytes);
        }
    Report(state, "peak_mb", mb);
}
BENCHMARK(BM_ProcessPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
