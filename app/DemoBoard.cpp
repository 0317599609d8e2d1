/*
 * Fills the current scene with a peg board, five coins and a spark effect, all made in one pass by
 * BuildDemoBoard. After that two behaviours keep it going: DemoCoin watches its coin's height and
 * sends it back to the top, and DemoSparks answers clicks and taps. The coins carry a body and a
 * collider, so between restarts their motion is left to the physics; DemoCoin sets only a place
 * and a starting speed. The layout is 5.4 by 9.6 units, centred on the origin.
 */
#include "DemoBoard.h"

#include "Scene/SceneLook.h"

#include <cmath>
#include <memory>

#include "engine/Engine.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Shape.h"
#include "engine/render/SpriteRenderer.h"

namespace demo {
namespace {

using namespace engine;
using SceneLook::CoinSprite;
using SceneLook::Piece;
using SceneLook::Shape;

constexpr float kHalfHeight = 4.8f;  // 960 px at 100 px per unit
constexpr float kHalfWidth = 2.7f;

class DemoCoin : public Behaviour {
    ZORBEL_COMPONENT(DemoCoin)
  public:
    // Random heights between the middle and the top edge keep the coins from starting in one row.
    void Start() override { Respawn(Random::Range(0.f, kHalfHeight)); }
    void Update() override {
        // A coin is 0.16 in radius, so below -5.3 it is fully out of view, and at 5.1 it comes
        // back just above the top edge.
        if (transform()->position().y < -kHalfHeight - 0.5f) Respawn(kHalfHeight + 0.3f);
    }

  private:
    void Respawn(float y) {
        transform()->SetPosition({Random::Range(-2.2f, 2.2f), y, 0});
        // Without a new velocity the coin would keep the speed of its last fall.
        if (auto* body = GetComponent<Rigidbody2D>()) body->SetVelocity({Random::Range(-0.5f, 0.5f), 0});
    }
};

// A click or a tap on the board throws a burst of gold sparks where it landed.
class DemoSparks : public Behaviour {
    ZORBEL_COMPONENT(DemoSparks)
  public:
    void Update() override {
        bool pressed = Input::GetMouseButtonDown(0);
        Vector3 screen = Input::mousePosition();
        // Stops at the first touch that began, and is skipped when the mouse button already gave a
        // position.
        for (int i = 0; !pressed && i < Input::touchCount(); ++i)
            if (Input::GetTouch(i).phase == TouchPhase::Began) {
                pressed = true;
                screen = Input::GetTouch(i).position;
            }
        Camera* cam = Camera::main();
        if (!pressed || !cam) return;
        Vector3 at = cam->ScreenToWorldPoint(screen);
        GameObject* go = GameObject::Create("Sparks");
        go->transform()->SetPosition({at.x, at.y, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->loop = false;
        ps->duration = 0.6f;
        ps->startLifetime = 0.6f;
        ps->startSpeed = 2.5f;
        ps->startSize = 0.08f;
        ps->startColor = Color::FromHex(0xFFC83D);
        ps->gravityModifier = 0.4f;
        ps->emission.rateOverTime = 0;
        ps->emission.bursts = {{0, 24}};
        ps->Play();
        // The burst comes at the start and its sparks live 0.6 s, so removing the object after 1 s
        // cuts none of them short.
        Destroy(go, 1.f);
    }
};

}  // namespace

void BuildDemoBoard() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = kHalfHeight;
    camera->backgroundColor = Color::FromHex(0x141B2D);

    Transform* board = GameObject::Create("Board")->transform();
    auto wall = Shape(R"({"shape": "roundedRect", "size": [16, 512], "cornerRadius": 6, "fill": "#3A4D78"})");
    for (float x : {-kHalfWidth + 0.1f, kHalfWidth - 0.1f})
        Piece("Wall", board, wall, {x, 0}, {0.14f, 8.6f})->AddComponent<BoxCollider2D>()->SetSize({0.14f, 8.6f});

    // Sixteen staggered rows of ten and nine pegs: 152 in all.
    auto peg = Shape(
        R"({"shape": "circle", "size": 32, "fill": "#C9D3E8", "outline": "#8391AE", "outlineWidth": 4})");
    for (int row = 0; row < 16; ++row) {
        bool wide = row % 2 == 0;
        int count = wide ? 10 : 9;
        // Rows run from 3.5 down to 3.5 - 15 * 0.46 = -3.4, clear of the zones at -4.2. Pegs in a
        // row leave 0.5 - 0.14 = 0.36 between them, just enough for a coin 0.32 wide.
        float y = 3.5f - row * 0.46f;
        for (int i = 0; i < count; ++i)
            Piece("Peg", board, peg, {(wide ? -2.25f : -2.0f) + i * 0.5f, y}, {0.14f, 0.14f})
                ->AddComponent<CircleCollider2D>()
                ->SetRadius(0.07f);
    }

    // Award zones along the bottom, the middle one at the high multiple.
    auto zone = Shape(R"({"shape": "roundedRect", "size": [96, 48], "cornerRadius": 8, "fill": "#FFFFFF"})");
    const unsigned zoneColours[] = {0x2F6F4F, 0x3C8A62, 0xE0A526, 0x3C8A62, 0x2F6F4F};
    for (int i = 0; i < 5; ++i) {
        GameObject* z = Piece("Award Zone", board, zone, {-2.0f + i * 1.0f, -4.2f}, {0.94f, 0.4f}, -1);
        z->GetComponent<SpriteRenderer>()->color = Color::FromHex(zoneColours[i]);
    }

    GameObject::Create("Sparks On Click")->AddComponent<DemoSparks>();

    auto coin = CoinSprite();
    for (int i = 0; i < 5; ++i) {
        GameObject* c = GameObject::Create("Coin");
        auto* r = c->AddComponent<SpriteRenderer>();
        r->sprite = coin;
        r->size = {0.32f, 0.32f};
        r->sortingOrder = 10;
        c->AddComponent<Rigidbody2D>();
        auto* col = c->AddComponent<CircleCollider2D>();
        // Half the 0.32 sprite size, so the coin collides at its drawn edge.
        col->SetRadius(0.16f);
        col->SetBounciness(0.35f);
        c->AddComponent<DemoCoin>();
    }
}

}  // namespace demo
