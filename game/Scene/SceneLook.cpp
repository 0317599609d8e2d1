/*
 * Turns JSON shape descriptions into sprites and puts sprites, fills and labels on game objects
 * for the scene's builders. Shape and CoinSprite make the pictures; Piece places one in the world,
 * while Fill and Label add interface components to an existing rectangle.
 */
#include "Scene/SceneLook.h"

#include <nlohmann/json.hpp>

#include "engine/render/Shape.h"

namespace SceneLook {

using namespace engine;

std::shared_ptr<Sprite> Shape(const std::string& json) {
    std::string error;
    // The last argument turns exceptions off: broken JSON comes back as a discarded value and
    // takes the same logged null path as a wrong description.
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    auto desc = parsed.is_discarded() ? std::nullopt : ParseShape(parsed, &error);
    if (!desc) {
        Debug::LogError("main scene: bad shape " + json + ": " + error);
        return nullptr;
    }
    return MakeShapeSprite(*desc);
}

std::shared_ptr<Sprite> CoinSprite() {
    // One picture for every coin while any is alive, painted when first drawn: a headless run never
    // draws, and the coin and the money icon share it.
    static std::weak_ptr<Sprite> shared;
    // The weak pointer does not keep the sprite alive. Once its last user lets go, the next call
    // builds a new one.
    if (auto sprite = shared.lock()) return sprite;
    std::string error;
    auto body = ParseShape(
        nlohmann::json::parse(
            R"({"shape": "circle", "size": 64, "fill": "#FFC83D", "outline": "#FFE69A", "outlineWidth": 6})"),
        &error);
    auto ring = ParseShape(
        nlohmann::json::parse(R"({"shape": "ring", "size": 40, "thickness": 4, "fill": "#D9A21F"})"), &error);
    if (!body || !ring) return nullptr;
    // Painting happens after this function has returned, so the lambda holds its own copies of
    // both descriptions.
    auto sprite = Sprite::CreateDeferred(
        body->width, body->height,
        [body = *body, ring = *ring] {
            Texture tex = RasterizeShape(body);
            // Centres the 40-pixel ring on the 64-pixel disc: (64 - 40) / 2 = 12.
            tex.Blit(RasterizeShape(ring), 12, 12);
            return tex;
        },
        "coin");
    shared = sprite;
    return sprite;
}

// `at` is relative to the parent, and `size` is in world units whatever the sprite's pixel size: a
// 32-pixel peg is drawn 0.14 across. Colliders are left to the caller.
GameObject* Piece(const std::string& name, Transform* parent, const std::shared_ptr<Sprite>& sprite, Vector2 at,
                  Vector2 size, int order) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition({at.x, at.y, 0});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->sprite = sprite;
    r->size = size;
    r->sortingOrder = order;
    return go;
}

Image* Fill(RectTransform* rt, Color c, const std::shared_ptr<Sprite>& sprite) {
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = c;
    img->sprite = sprite;
    return img;
}

Text* Label(RectTransform* rt, const std::string& text, int size, Color c, TextAnchor align) {
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    // Text lying on a button must not catch the pointer, or the press would miss the button
    // beneath.
    t->raycastTarget = false;
    return t;
}

}  // namespace SceneLook
