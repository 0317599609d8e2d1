#include "Scene/MainSceneBoard.h"

#include <string>

#include "AwardTrigger/AwardTrigger.h"
#include "EffectTrigger/EffectTriggerDustbin.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "Scene/SceneLook.h"
#include "Scene/SpawnSwing.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

using namespace engine;
using SceneLook::Piece;
using SceneLook::Shape;

namespace {

struct LevelLayout {
    int rows;
    float firstRowY;
    float rowGap;
    // Slot bands sit halfway between two rows: band at row index + 0.5.
    std::vector<float> slotBands;
    int slotsPerBand;
};

// Level 0: nine staggered rows and eight slots in two bands; level 1: eleven denser rows and ten slots.
const LevelLayout kLevels[] = {
    {9, 3.3f, 0.68f, {2.5f, 5.5f}, 4},
    {11, 3.4f, 0.56f, {2.5f, 6.5f}, 5},
};

// Wide rows stop one peg short of the walls and narrow rows two, so the side gutters always let a coin
// (0.32 across) through: no pocket between the last peg and a wall.
constexpr float kPegStep = 0.6f;
constexpr float kWallX = 2.62f;
constexpr float kZoneY = -2.95f;

void BuildLevel(GameObject* level, int index, const LevelLayout& l) {
    Transform* t = level->transform();
    auto peg = Shape(R"({"shape": "circle", "size": 32, "fill": "#C9D3E8", "outline": "#8391AE", "outlineWidth": 4})");
    auto socket = Shape(R"({"shape": "ring", "size": 96, "thickness": 6, "fill": "#4A5F8E"})");
    for (int row = 0; row < l.rows; ++row) {
        bool wide = row % 2 == 0;
        int count = wide ? 8 : 7;
        float x0 = wide ? -2.1f : -1.8f;
        float y = l.firstRowY - row * l.rowGap;
        for (int i = 0; i < count; ++i) {
            auto* go = Piece("Peg", t, peg, {x0 + i * kPegStep, y}, {0.14f, 0.14f});
            auto* c = go->AddComponent<CircleCollider2D>();
            c->SetRadius(0.07f);
            c->SetBounciness(0.3f);
        }
    }
    int number = 0;
    for (float band : l.slotBands) {
        float y = l.firstRowY - band * l.rowGap;
        float span = 3.6f;
        float step = l.slotsPerBand > 1 ? span / static_cast<float>(l.slotsPerBand - 1) : 0;
        for (int i = 0; i < l.slotsPerBand; ++i) {
            auto* go = Piece("Slot", t, socket, {-span / 2 + i * step, y}, {0.6f, 0.6f}, 1);
            go->AddComponent<EffectTriggerSlot>()->saveKey = std::to_string(index) + "-" + std::to_string(number++);
        }
    }
}

}  // namespace

MainSceneBoard MainSceneBoard::Build() {
    MainSceneBoard b;
    b.root = GameObject::Create("Board");
    Transform* board = b.root->transform();

    auto frame = Shape(R"({"shape": "roundedRect", "size": [540, 760], "cornerRadius": 24, "fill": "#1E2A44"})");
    Piece("Frame", board, frame, {0, 0.4f}, {5.3f, 7.6f}, -10);
    auto wall = Shape(R"({"shape": "roundedRect", "size": [16, 512], "cornerRadius": 6, "fill": "#3A4D78"})");
    for (float x : {-kWallX, kWallX})
        Piece("Wall", board, wall, {x, 0.2f}, {0.14f, 8.4f})->AddComponent<BoxCollider2D>()->SetSize({0.14f, 8.4f});

    Transform* levels = GameObject::Create("Levels")->transform();
    levels->SetParent(board, false);
    for (int i = 0; i < 2; ++i) {
        GameObject* level = GameObject::Create("Level_" + std::to_string(i));
        level->transform()->SetParent(levels, false);
        BuildLevel(level, i, kLevels[i]);
        level->SetActive(false);
        b.levels.push_back(level);
    }

    // Extra border walls: short ramps that close the side gutters, off until an effect raises them.
    b.wallRoot = GameObject::Create("ExtraWalls")->transform();
    b.wallRoot->SetParent(board, false);
    auto glow = Shape(R"({"shape": "roundedRect", "size": [96, 16], "cornerRadius": 6, "fill": "#59C3FF"})");
    struct Ramp { float x, y, angle; };
    for (Ramp r : {Ramp{-2.3f, 1.0f, -35}, Ramp{2.3f, -0.4f, 35}, Ramp{-2.3f, -1.8f, -35}}) {
        auto* go = Piece("ExtraWall", b.wallRoot, glow, {r.x, r.y}, {0.6f, 0.1f}, 2);
        go->transform()->SetLocalAngle(r.angle);
        go->AddComponent<BoxCollider2D>()->SetSize({0.6f, 0.1f});
        go->SetActive(false);
    }

    // The spawn point sways across the drop lane at the top of the board.
    auto* spawn = GameObject::Create("SpawnPoint");
    spawn->transform()->SetParent(board, false);
    spawn->transform()->SetLocalPosition({0, 3.95f, 0});
    spawn->AddComponent<SpawnSwing>();
    b.spawn = spawn->transform();

    // The dustbin sits over the bottom bar's right end and shows only while a trigger is dragged.
    auto bin = Shape(R"({"shape": "roundedRect", "size": [96, 96], "cornerRadius": 18, "fill": "#A04050"})");
    auto* dust = Piece("EffectTriggerDustbin", board, bin, {2.05f, -4.15f}, {0.6f, 0.6f}, 5);
    b.dustbin = dust->AddComponent<EffectTriggerDustbin>();
    return b;
}

std::vector<AwardTrigger*> MainSceneBoard::BuildAwardZones(Transform* parent) {
    std::vector<AwardTrigger*> out;
    Transform* board = parent;
    // Award zones along the bottom; the coin falls through them and out of the view.
    auto zone = Shape(R"({"shape": "roundedRect", "size": [96, 48], "cornerRadius": 8, "fill": "#FFFFFF"})");
    const unsigned colours[] = {0x2F6F4F, 0x3C8A62};
    for (int i = 0; i < 5; ++i) {
        auto* go = Piece("AwardTrigger_" + std::to_string(i), board, zone, {-2.04f + i * 1.02f, kZoneY}, {0.98f, 0.45f}, -1);
        go->GetComponent<SpriteRenderer>()->color = Color::FromHex(colours[i % 2]);
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize({1.0f, 0.45f});
        box->SetIsTrigger(true);
        auto* award = go->AddComponent<AwardTrigger>();
        award->ID = i;
        out.push_back(award);
    }

    return out;
}
