// One fixed step of the engine's physics (push moved transforms, Box2D step, write poses back, trigger
// dispatch) plus the FixedUpdate of every coin, on a board of 150 static pegs, against a raw Box2D world
// built the same way and driven the same way in this process. The engine benchmark reports the raw
// step it measured alongside and the ratio of the two.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/physics/Physics2D.h"

namespace {

// Builds one board twice, as RawBoard directly on Box2D and as EngineBoard out of game objects,
// both from the constants, PegAt, SpawnAt and kZones, so a layout change reaches both. Each Step
// applies the coin rules first and simulates kDt after that, counting zone enters and exits in
// events. Both benchmarks run kWarmSteps steps before timing, and the engine one then builds a raw
// board of its own for the ratio.
constexpr float kDt = 0.02f;
constexpr int kRows = 10, kCols = 15;  // 150 pegs
constexpr float kPegRadius = 0.1f, kCoinRadius = 0.12f;
constexpr float kTop = 1.f, kBottom = -10.f, kHalfWidth = 6.5f;
// Speed below which a coin counts as stalled and gets the {2, 1} push, in both boards.
constexpr float kStall = 0.01f;
constexpr int kWarmSteps = 100;

// Odd rows shift right by 0.4, half the column spacing, so their pegs sit under the gaps of the
// row above: row 0 starts at x = -5.6, row 1 at -5.2 and y = -0.85.
b2Vec2 PegAt(int row, int col) { return {-5.6f + col * 0.8f + (row % 2 ? 0.4f : 0.f), -row * 0.85f}; }
// Where coin i starts and where it goes back to after leaving the bottom.
b2Vec2 SpawnAt(int i) { return {-5.8f + std::fmod(i * 0.377f, 11.6f), kTop + 0.5f + (i % 25) * 0.28f}; }
struct Zone {
    // Centre and half extents, the form SetAsBox takes. EngineBoard doubles half for SetSize, so
    // {0.4, 0.2} becomes 0.8 by 0.4.
    b2Vec2 at, half;
};
// The heights fall between peg rows: a zone at -2.1 spans -2.3 to -1.9, clear of row 2 (centre
// -1.7) and row 3 (centre -2.55).
const Zone kZones[] = {{{-4, -2.1f}, {0.4f, 0.2f}},   {{-1.3f, -2.1f}, {0.4f, 0.2f}},
                       {{1.3f, -2.1f}, {0.4f, 0.2f}}, {{4, -2.1f}, {0.4f, 0.2f}},
                       {{-4, -5.5f}, {0.4f, 0.2f}},   {{-1.3f, -5.5f}, {0.4f, 0.2f}},
                       {{1.3f, -5.5f}, {0.4f, 0.2f}}, {{4, -5.5f}, {0.4f, 0.2f}}};

// --- raw Box2D ---------------------------------------------------------------------------------

class RawListener : public b2ContactListener {
public:
    // Only the sizes are read. Box2D may destroy a contact once it has ended, so these pointers
    // must not be dereferenced after the step.
    std::vector<b2Contact*> begins, ends;
    void BeginContact(b2Contact* c) override {
        // Coins hitting pegs, walls or each other are left out, which keeps the count comparable
        // with BenchZone's callbacks.
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) begins.push_back(c);
    }
    void EndContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ends.push_back(c);
    }
};

struct RawBoard {
    b2World world{b2Vec2(0, -9.81f)};
    RawListener listener;
    std::vector<b2Body*> coins;
    std::size_t events = 0;

    explicit RawBoard(int n) {
        world.SetContactListener(&listener);
        auto addStatic = [&](b2Vec2 at, const b2Shape& shape, bool sensor) {
            b2BodyDef def;
            def.position = at;
            b2Body* b = world.CreateBody(&def);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.isSensor = sensor;
            fd.friction = 0.4f;
            // CreateFixture clones the shape, which is why callers can pass a local that dies at
            // the end of the loop body.
            b->CreateFixture(&fd);
        };
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                b2CircleShape peg;
                peg.m_radius = kPegRadius;
                addStatic(PegAt(r, c), peg, false);
            }
        for (float side : {-kHalfWidth, kHalfWidth}) {
            b2PolygonShape wall;
            // Half extents again: centred on y = -4 the wall runs from -12 to 4, past kBottom, so
            // coins stay between the walls until they are recycled.
            wall.SetAsBox(0.25f, 8);
            addStatic({side, -4}, wall, false);
        }
        for (const Zone& z : kZones) {
            b2PolygonShape box;
            box.SetAsBox(z.half.x, z.half.y);
            addStatic(z.at, box, true);
        }
        for (int i = 0; i < n; ++i) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position = SpawnAt(i);
            // Box2D's default is 0. EngineBoard sets no damping, density or friction and takes its
            // components' defaults, so a change to these values here affects the raw side alone.
            def.angularDamping = 0.05f;
            b2Body* b = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = kCoinRadius;
            b2FixtureDef fd;
            fd.shape = &circle;
            fd.density = 1;
            fd.friction = 0.4f;
            b->CreateFixture(&fd);
            coins.push_back(b);
        }
    }

    void Step() {
        // What the coins' FixedUpdate does: recycle at the bottom, nudge a stalled coin.
        for (std::size_t i = 0; i < coins.size(); ++i) {
            b2Body* b = coins[i];
            // SetTransform leaves the velocity as it was, so a recycled coin arrives at its spawn
            // point still falling. It has to happen outside world.Step, while the world is
            // unlocked.
            if (b->GetPosition().y < kBottom) b->SetTransform(SpawnAt(static_cast<int>(i)), 0);
            // The true wakes a sleeping coin; Box2D would otherwise drop the force.
            if (b->GetLinearVelocity().Length() < kStall) b->ApplyForceToCenter({2, 1}, true);
        }
        world.Step(kDt, 8, 3);
        events += listener.begins.size() + listener.ends.size();
        // clear keeps the capacity, so later steps seldom allocate.
        listener.begins.clear();
        listener.ends.clear();
    }
};

// --- the engine --------------------------------------------------------------------------------

class BenchCoin : public engine::Behaviour {
    ZORBEL_COMPONENT(BenchCoin)
public:
    // Set after Instantiate, as every copy starts with 0; it selects the coin's own spawn point in
    // SpawnAt.
    int index = 0;
    engine::Rigidbody2D* body = nullptr;
    void Awake() override { body = GetComponent<engine::Rigidbody2D>(); }
    void FixedUpdate() override {
        if (transform()->position().y < kBottom) {
            b2Vec2 p = SpawnAt(index);
            // The move goes through the transform rather than the body, so it takes effect in
            // Box2D at the FixedStep that follows.
            transform()->SetPosition({p.x, p.y});
            transform()->SetAngle(0);
        }
        if (body->velocity().magnitude() < kStall) body->AddForce({2, 1});
    }
};

class BenchZone : public engine::Behaviour {
    ZORBEL_COMPONENT(BenchZone)
public:
    // Points into the owning EngineBoard, so that board must stay where it is. It is set before
    // the first frame because the callbacks dereference it unchecked.
    std::size_t* events = nullptr;
    void OnTriggerEnter2D(engine::Collider2D&) override { ++*events; }
    void OnTriggerExit2D(engine::Collider2D&) override { ++*events; }
};

struct EngineBoard {
    engine::Runtime rt{engine::RuntimeOptions{nullptr, kDt}};
    std::size_t events = 0;

    explicit EngineBoard(int n) {
        using namespace engine;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                auto* peg = GameObject::Create("peg");
                b2Vec2 p = PegAt(r, c);
                peg->transform()->SetPosition({p.x, p.y});
                peg->AddComponent<CircleCollider2D>()->SetRadius(kPegRadius);
            }
        for (float side : {-kHalfWidth, kHalfWidth}) {
            auto* wall = GameObject::Create("wall");
            wall->transform()->SetPosition({side, -4});
            wall->AddComponent<BoxCollider2D>()->SetSize({0.5f, 16});
        }
        for (const Zone& z : kZones) {
            auto* zone = GameObject::Create("zone");
            zone->transform()->SetPosition({z.at.x, z.at.y});
            auto* box = zone->AddComponent<BoxCollider2D>();
            box->SetSize({z.half.x * 2, z.half.y * 2});
            box->SetIsTrigger(true);
            zone->AddComponent<BenchZone>()->events = &events;
        }
        auto* prefab = GameObject::CreatePrefab("coin");
        prefab->AddComponent<Rigidbody2D>();
        prefab->AddComponent<CircleCollider2D>()->SetRadius(kCoinRadius);
        prefab->AddComponent<BenchCoin>();
        for (int i = 0; i < n; ++i) {
            b2Vec2 p = SpawnAt(i);
            auto* coin = Instantiate(*prefab, Vector3{p.x, p.y, 0}, 0);
            coin->GetComponent<BenchCoin>()->index = i;
        }
        rt.RunFrames(1);  // starts every behaviour
    }

    // Drives physics by hand with no frame around it. FixedUpdate comes first so that its pushes
    // and moves enter this same step, the order RawBoard::Step follows.
    void Step() {
        rt.world().RunFixedUpdate();
        engine::Physics2D::system().FixedStep(kDt);
    }
};

using Clock = std::chrono::steady_clock;

// Mean over the whole loop, with the clock read only at its ends; steps must be above zero.
template <class Board>
double SecondsPerStep(Board& board, int steps) {
    auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) board.Step();
    return std::chrono::duration<double>(Clock::now() - t0).count() / steps;
}

void BM_RawBox2DStep(benchmark::State& state) {
    RawBoard board(static_cast<int>(state.range(0)));
    for (int i = 0; i < kWarmSteps; ++i) board.Step();
    for (auto _ : state) board.Step();
    // Includes the events of the warm-up steps, so totals compare only between runs of equal
    // length.
    state.counters["trigger_events"] = benchmark::Counter(static_cast<double>(board.events));
}

void BM_EngineFixedStep(benchmark::State& state) {
    engine::Debug::SetConsoleEcho(false);
    int n = static_cast<int>(state.range(0));
    EngineBoard board(n);
    for (int i = 0; i < kWarmSteps; ++i) board.Step();
    // Timed by hand as well, because the ratio needs the engine's seconds inside this function.
    auto t0 = Clock::now();
    std::int64_t steps = 0;
    for (auto _ : state) {
        board.Step();
        ++steps;
    }
    double engineSeconds =
        std::chrono::duration<double>(Clock::now() - t0).count() / std::max<std::int64_t>(steps, 1);
    // The raw world, measured here over as many steps after as long a run, so both boards are in the
    // same phase of their flow.
    RawBoard raw(n);
    for (std::int64_t i = 0; i < kWarmSteps + steps; ++i) raw.Step();
    // At least 50 steps, so a short trial run still gets a usable mean: with steps = 1 the raw
    // board runs 101 steps untimed, then 50 timed.
    double rawSeconds = SecondsPerStep(raw, static_cast<int>(std::max<std::int64_t>(steps, 50)));
    state.counters["engine_us"] = engineSeconds * 1e6;
    state.counters["raw_us"] = rawSeconds * 1e6;
    state.counters["ratio"] = engineSeconds / rawSeconds;
    state.counters["trigger_events"] = benchmark::Counter(static_cast<double>(board.events));
}

BENCHMARK(BM_RawBox2DStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFixedStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
