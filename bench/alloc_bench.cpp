// Heap allocations in a steady frame of the real main scene: 10 live coins falling through the pegs, no
// coin entering or leaving. Every operator new of the process is counted (this executable replaces the
// global allocation functions), so any allocation on the frame's path shows, whoever makes it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "DropCoin/DropCoinManager.h"
#include "HeadlessGame.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"

namespace {
std::atomic<std::uint64_t> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    auto a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(a, (std::max<std::size_t>(size, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AllocateAligned(size, a); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Out of line, so a profiler can single out the counted frames.
[[gnu::noinline]] void RunCountedFrame(engine::Runtime& rt) { rt.RunFrames(1); }

// Allocations per steady frame with 10 live coins (target: 0). Each repetition builds the scene afresh,
// lets its start-up pass (two seconds: the first refill and daily checks), drops the coins in the board's
// upper part, lets a few frames pass (first contacts, first trigger pairs) and then counts over the
// frames in which all ten stay live. allocations_per_frame is the
// mean over those frames, max_in_a_frame the worst one, frames_measured how many there were.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    constexpr int kCoins = 10, kSettleFrames = 10;
    std::uint64_t counted = 0, worst = 0;
    std::int64_t frames = 0;
    {
        bench::HeadlessGame game(3);
        engine::Runtime& rt = game.rt();
        MainScene::Build();
        rt.RunFrames(120);
        bench::HeadlessGame::DropCoins(kCoins);
        DropCoinManager* loop = DropCoinManager::Instance();
        rt.RunFrames(kSettleFrames);
        for (auto _ : state) {
            const std::size_t before = loop->liveCoinCount();
            const std::uint64_t a0 = allocations.load(std::memory_order_relaxed);
            RunCountedFrame(rt);
            const std::uint64_t made = allocations.load(std::memory_order_relaxed) - a0;
            if (before != kCoins || loop->liveCoinCount() != kCoins) continue;
            counted += made;
            worst = std::max(worst, made);
            ++frames;
        }
    }
    const double n = static_cast<double>(std::max<std::int64_t>(frames, 1));
    state.counters["allocations_per_frame"] = static_cast<double>(counted) / n;
    state.counters["max_in_a_frame"] = static_cast<double>(worst);
    state.counters["frames_measured"] = static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(200)
    ->Repetitions(5);

}  // namespace
