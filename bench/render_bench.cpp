// Cost of drawing the board: about 150 pegs and 100 coins at 540 x 960, offscreen in software, and
// the same frame into the null renderer to show what the scene walk and sorting cost alone.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Shape.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine;

// The outline scales with the sprite: 3.2 wide for a 32 pixel peg, 6.4 for a 64 pixel coin.
std::shared_ptr<Sprite> Circle(unsigned fill, unsigned outline, int px) {
    ShapeDesc d;
    d.width = d.height = px;
    d.fill = Color::FromHex(fill);
    d.outline = Color::FromHex(outline);
    d.outlineWidth = px / 10.f;
    return MakeShapeSprite(d);
}

// Needs a live Runtime, and must run before the first frame. All pegs share one sprite and all
// coins another.
void BuildBoard() {
    auto* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* c = cam->AddComponent<Camera>();
    c->orthographicSize = 4.8f;
    c->backgroundColor = Color::FromHex(0x141B2D);
    auto peg = Circle(0xC9D3E8, 0x8391AE, 32);
    auto coin = Circle(0xFFC83D, 0xFFE69A, 64);
    // Eight rows of 10 and eight of 9 make 152 pegs; odd rows start 0.25 further right, so both
    // kinds are centred on x = 0.
    for (int row = 0; row < 16; ++row)
        for (int i = 0; i < (row % 2 ? 9 : 10); ++i) {
            auto* r = GameObject::Create("Peg")->AddComponent<SpriteRenderer>();
            r->sprite = peg;
            r->size = {0.14f, 0.14f};
            r->transform()->SetPosition({(row % 2 ? -2.0f : -2.25f) + i * 0.5f, 3.5f - row * 0.46f, 0});
        }
    for (int i = 0; i < 100; ++i) {
        auto* r = GameObject::Create("Coin")->AddComponent<SpriteRenderer>();
        r->sprite = coin;
        r->size = {0.32f, 0.32f};
        r->sortingOrder = 10;
        // A grid of ten by ten using integer division: coin 37 is column 7, row 3, at about (1.24,
        // -1.5), turned by 259.
        r->transform()->SetPosition({-2.4f + (i % 10) * 0.52f, -4.2f + (i / 10) * 0.9f, 0});
        r->transform()->SetAngle(static_cast<float>(i * 7));
    }
}

void BM_RenderBoardSoftware(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    // Installed before the first frame, so the untimed frame below already draws in software and
    // first-use work stays out of the figure.
    rt.Get<RenderModule>().SetRenderer(std::make_unique<SoftwareRenderer>(540, 960));
    BuildBoard();
    rt.RunFrames(1);
    for (auto _ : state) rt.RunFrames(1);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderBoardSoftware)->Unit(benchmark::kMillisecond);

// Sets no renderer and keeps the one the runtime starts with. Board and warm-up frame match the
// software case, so the difference between the two is the cost of drawing.
void BM_RenderBoardNull(benchmark::State& state) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    BuildBoard();
    rt.RunFrames(1);
    for (auto _ : state) rt.RunFrames(1);
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderBoardNull)->Unit(benchmark::kMillisecond);

}  // namespace
