// Cost of one headless frame with many live behaviours.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"

namespace {
// Every object's Update adds 1 to its own angle, so each frame changes every transform. Items
// processed is frames times objects, so 10 frames over 100 spinners count as 1000 items.
class Spinner : public engine::Behaviour {
    ZORBEL_COMPONENT(Spinner)
public:
    void Update() override { transform()->SetLocalAngle(transform()->localAngle() + 1.f); }
};

void BM_HeadlessFrame(benchmark::State& state) {
    engine::Debug::SetConsoleEcho(false);
    engine::Runtime rt;
    for (int i = 0; i < state.range(0); ++i) engine::GameObject::Create("o")->AddComponent<Spinner>();
    for (auto _ : state) rt.RunFrames(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HeadlessFrame)->Arg(100)->Arg(1000);
}  // namespace
