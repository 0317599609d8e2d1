/*
 * Turns a LevelLayout into scene objects: the board with its pegs, walls, slots and gravity zones,
 * then award zones with their labels, extra walls, camera, spawn point and dustbin. Most pieces
 * take the same path: a named object is placed, given a shared sprite with a size and sorting
 * order, then a collider and its game component. BuildLevel makes the level's root, and
 * BuildLevelParts adds a LevelParts to such a root, recording the award zones, labels and extra
 * walls made for it. The label canvas must exist before the award zones, since their labels are
 * parented to it.
 */
#include "Scene/LevelBuilder.h"

#include <memory>
#include <string>

#include "AwardTrigger/AwardTrigger.h"
#include "AwardTrigger/AwardTriggerManager.h"
#include "EffectTrigger/EffectTriggerDustbin.h"
#include "AwardTrigger/AwardZoneLook.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "EffectTrigger/GravityAbs.h"
#include "LevelParts.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/Shape.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Two kinds of failure differ here: text that is not JSON makes parse() throw, while valid JSON
// that describes no usable shape is logged and gives null.
std::shared_ptr<engine::Sprite> Shape(const char* json, const char* name) {
    std::string why;
    auto desc = engine::ParseShape(nlohmann::json::parse(json), &why);
    if (!desc) {
        engine::Debug::LogError(std::string("LevelBuilder: bad shape ") + name + ": " + why);
        return nullptr;
    }
    return engine::MakeShapeSprite(*desc, name);
}

// The static is made on the first call and shared by every peg. A null from a failed shape is kept
// too, so the error is logged once and not once a peg.
const std::shared_ptr<engine::Sprite>& PegSprite() {
    static auto s = Shape(
        R"({"shape": "circle", "size": 32, "fill": "#C9D3E8", "outline": "#8391AE", "outlineWidth": 4})",
        "Peg");
    return s;
}
// Drawn for side walls and, with a faint blue tint, for gravity zones; the size comes from the
// layout box and not from the 16 by 256 of the shape.
const std::shared_ptr<engine::Sprite>& WallSprite() {
    static auto s =
        Shape(R"({"shape": "roundedRect", "size": [16, 256], "cornerRadius": 6, "fill": "#3A4D78"})", "Wall");
    return s;
}
const std::shared_ptr<engine::Sprite>& ExtraWallSprite() {
    static auto s = Shape(
        R"({"shape": "roundedRect", "size": [16, 256], "cornerRadius": 6, "fill": "#59C3FF"})", "ExtraWall");
    return s;
}
const std::shared_ptr<engine::Sprite>& SlotSprite() {
    // An empty socket must read as a place for a rune: a light rim around a darker hollow.
    static auto s = Shape(
        R"({"shape": "circle", "size": 64, "fill": "#2B3A5C", "outline": "#8391AE", "outlineWidth": 5})", "Slot");
    return s;
}
// The fill is white so that the renderer's colour decides how the zone looks.
const std::shared_ptr<engine::Sprite>& ZoneSprite() {
    static auto s =
        Shape(R"({"shape": "roundedRect", "size": [96, 48], "cornerRadius": 8, "fill": "#FFFFFF"})", "Zone");
    return s;
}
const std::shared_ptr<engine::Sprite>& DustbinSprite() {
    static auto s = Shape(
        R"({"shape": "circle", "size": 128, "fill": "#B8433F", "outline": "#FF8A80", "outlineWidth": 6,
            "glyph": "bin", "glyphScale": 0.3})",
        "Dustbin");
    return s;
}

// `at` is relative to `parent`; without a parent the object stays at the scene root, where local
// and world position are the same.
engine::GameObject* Piece(const std::string& name, engine::Transform* parent, engine::Vector2 at) {
    auto* go = engine::GameObject::Create(name);
    if (parent) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(engine::Vector3{at.x, at.y, 0});
    return go;
}

// The sorting orders used in this builder run from back to front: gravity bands -5, award zones
// -2, slots -1, pegs and walls 0, dustbin 5.
engine::SpriteRenderer* Draw(engine::GameObject* go, const std::shared_ptr<engine::Sprite>& sprite,
                             engine::Vector2 size, engine::Color color = engine::Color::white(),
                             int order = 0) {
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->size = size;
    sr->color = color;
    sr->sortingOrder = order;
    return sr;
}

// The sprite and the collider take the same box size and the angle is set on their shared
// transform, so what is seen is what a coin hits. The fallback name serves boxes the layout leaves
// unnamed.
engine::GameObject* Wall(const LevelLayout::Box& box, const std::string& fallback, engine::Transform* parent,
                         const std::shared_ptr<engine::Sprite>& sprite) {
    auto* go = Piece(box.name.empty() ? fallback : box.name, parent, box.position);
    Draw(go, sprite, box.size);
    go->transform()->SetLocalAngle(box.rotation);
    go->AddComponent<engine::BoxCollider2D>()->SetSize(box.size);
    return go;
}

}  // namespace

engine::GameObject* LevelBuilder::BuildLevel(const LevelLayout& layout) {
    auto* level = engine::GameObject::Create("Level_" + std::to_string(layout.level));
    // Switched off before any child is added, so the board is not live while half built. It is
    // returned still inactive, and showing it is left to the caller.
    level->SetActive(false);
    engine::Transform* pegs = Piece("Pegs", level->transform(), {})->transform();
    int n = 0;
    for (engine::Vector2 at : layout.PegPositions()) {
        auto* peg = Piece("Peg" + std::to_string(n++), pegs, at);
        // The sprite takes a diameter and the collider a radius: a pegRadius of 0.1 draws 0.2 by
        // 0.2. Change both together, or coins bounce off something other than the visible peg.
        Draw(peg, PegSprite(), {2 * layout.pegRadius, 2 * layout.pegRadius});
        peg->AddComponent<engine::CircleCollider2D>()->SetRadius(layout.pegRadius);
    }
    engine::Transform* sides = Piece("SideWalls", level->transform(), {})->transform();
    for (std::size_t i = 0; i < layout.sideWalls.size(); ++i)
        Wall(layout.sideWalls[i], "SideWall" + std::to_string(i), sides, WallSprite());
    engine::Transform* slots = Piece("Slots", level->transform(), {})->transform();
    for (const LevelLayout::Slot& s : layout.slots) {
        auto* go = Piece("Slot " + s.saveKey, slots, s.position);
        Draw(go, SlotSprite(), {0.7f, 0.7f}, engine::Color::white(), -1);
        // The key ties the slot to its saved content and also shows in the object's name, so "0-0"
        // gives "Slot 0-0".
        go->AddComponent<EffectTriggerSlot>()->saveKey = s.saveKey;
    }
    engine::Transform* zones = Piece("GravityZones", level->transform(), {})->transform();
    for (std::size_t i = 0; i < layout.gravityZones.size(); ++i) {
        const LevelLayout::Box& z = layout.gravityZones[i];
        auto* go = Piece(z.name.empty() ? "GravityZone" + std::to_string(i) : z.name, zones, z.position);
        go->transform()->SetLocalAngle(z.rotation);
        // A faint band, so the player sees where a rising coin turns back.
        Draw(go, WallSprite(), z.size, engine::Color(0.35f, 0.76f, 1.0f, 0.12f), -5);
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize(z.size);
        // A trigger reports the coin without blocking it; a solid box here would act as a wall.
        box->SetIsTrigger(true);
        go->AddComponent<GravityAbs>();
    }
    return level;
}

// Fills the manager's own lists, whereas BuildLevelParts fills those of the level's LevelParts.
// Both append, so a second call on the same manager adds a second set.
void LevelBuilder::BuildAwardZones(const LevelLayout& layout, AwardTriggerManager& manager,
                                   engine::Canvas& labels) {
    BuildZones(layout, manager, labels, manager.awards, manager.awardTexts);
}

// The award zones are parented to the manager and the labels to the canvas, not to `level`, so
// switching `level` off does not hide them; the lists in LevelParts are the way to reach them. The
// extra walls do sit below `level`.
LevelParts* LevelBuilder::BuildLevelParts(const LevelLayout& layout, engine::GameObject& level,
                                          AwardTriggerManager& manager, engine::Canvas& labels) {
    auto* parts = level.AddComponent<LevelParts>();
    BuildZones(layout, manager, labels, parts->awards, parts->awardTexts);
    engine::Transform* walls = Piece("ExtraWalls", level.transform(), {})->transform();
    // The returned list is not needed, as the walls can be reached through wallRoot.
    BuildExtraWalls(layout, *walls);
    parts->wallRoot = walls;
    return parts;
}

// Adds one zone and one label per pass, in layout order, so zones[i] and texts[i] belong together
// as long as both lists had the same length on entry. Nothing is cleared first.
void LevelBuilder::BuildZones(const LevelLayout& layout, AwardTriggerManager& manager, engine::Canvas& labels,
                              std::vector<engine::Ref<AwardTrigger>>& zones,
                              std::vector<engine::Ref<engine::Text>>& texts) {
    // Zones alternate two greens; during a play the high zone turns gold and every label shows.
    const engine::Color greens[] = {{0x2F / 255.0f, 0x6F / 255.0f, 0x4F / 255.0f, 1},
                                    {0x3C / 255.0f, 0x8A / 255.0f, 0x62 / 255.0f, 1}};
    for (std::size_t i = 0; i < layout.awardZones.size(); ++i) {
        const LevelLayout::Zone& z = layout.awardZones[i];
        auto* go = Piece("Award" + std::to_string(layout.level) + "_" + std::to_string(i), manager.transform(), z.position);
        // Piece placed it relative to the manager; this sets the layout position as a world
        // position, so an offset of the manager does not shift the zones.
        go->transform()->SetPosition(engine::Vector3{z.position.x, z.position.y, 0});
        Draw(go, ZoneSprite(), z.size, greens[i % 2], -2);
        // Must be the colour just drawn, as it is the one the look treats as the zone's normal
        // colour.
        go->AddComponent<AwardZoneLook>()->baseColor = greens[i % 2];
        auto* box = go->AddComponent<engine::BoxCollider2D>();
        box->SetSize(z.size);
        box->SetIsTrigger(true);
        // Its sound plays through the effect volume only, never again when the level is shown anew.
        go->AddComponent<engine::AudioSource>()->playOnAwake = false;
        auto* zone = go->AddComponent<AwardTrigger>();
        // Counts from 0 again for each layout, so it matches the index in `zones` only when that
        // list started empty.
        zone->ID = static_cast<std::int32_t>(i);
        zones.emplace_back(zone);

        auto* labelGo =
            engine::GameObject::Create("AwardLabel" + std::to_string(layout.level) + "_" + std::to_string(i));
        // The plain transform is swapped before parenting, so the canvas gets the RectTransform
        // that the size and position below are set on.
        auto* rect = labelGo->ReplaceTransform<engine::RectTransform>();
        rect->SetParent(labels.transform(), false);
        // Canvas units are world units times kLabelUnitsPerWorld, and the canvas is scaled down by
        // the same factor. At 100 units, for example, a zone 1.2 wide gets a label 120 wide, which
        // shows as 1.2 again. The height is a fixed 60 units whatever the zone's height.
        rect->SetSizeDelta({z.size.x * kLabelUnitsPerWorld, 60});
        rect->SetAnchoredPosition({z.label.x * kLabelUnitsPerWorld, z.label.y * kLabelUnitsPerWorld});
        auto* text = labelGo->AddComponent<engine::Text>();
        text->text = "x1";
        text->fontSize = 40;
        text->bold = true;
        text->alignment = engine::TextAnchor::MiddleCenter;
        texts.emplace_back(text);
    }
}

// Returns the walls in layout order, all inactive, so they neither show nor block coins until
// something switches them on.
std::vector<engine::GameObject*> LevelBuilder::BuildExtraWalls(const LevelLayout& layout,
                                                               engine::Transform& wallRoot) {
    std::vector<engine::GameObject*> out;
    for (std::size_t i = 0; i < layout.extraWalls.size(); ++i) {
        auto* go = Wall(layout.extraWalls[i], "ExtraWall" + std::to_string(i), &wallRoot, ExtraWallSprite());
        // Overrides the local placement made in Wall with a world position; the angle stays
        // relative to wallRoot.
        go->transform()->SetPosition(
            engine::Vector3{layout.extraWalls[i].position.x, layout.extraWalls[i].position.y, 0});
        go->SetActive(false);
        out.push_back(go);
    }
    return out;
}

engine::Camera* LevelBuilder::BuildCamera(const LevelLayout& layout) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    // The pieces built here lie at z 0, so the camera stands back at -10 to have them in front of
    // it.
    go->transform()->SetPosition(engine::Vector3{layout.cameraPosition.x, layout.cameraPosition.y, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographicSize = layout.orthographicSize;
    // Colour channels run from 0 to 1, so the hex bytes are divided by 255: 0x2D is 45, which
    // gives about 0.18.
    cam->backgroundColor = {0x14 / 255.0f, 0x1B / 255.0f, 0x2D / 255.0f, 1};
    return cam;
}

// A bare marker at the scene root with no sprite or collider; its position is all it carries.
engine::Transform* LevelBuilder::BuildSpawn(const LevelLayout& layout) {
    return Piece("SpawnPoint", nullptr, layout.spawn)->transform();
}

EffectTriggerDustbin* LevelBuilder::BuildDustbin(const LevelLayout& layout) {
    const LevelLayout::Box& b = layout.dustbin;
    auto* go = Piece(b.name.empty() ? "Dustbin" : b.name, nullptr, b.position);
    Draw(go, DustbinSprite(), b.size, engine::Color::white(), 5);
    // The board measures the drop distance; the collider only marks the area.
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(b.size);
    box->SetIsTrigger(true);
    return go->AddComponent<EffectTriggerDustbin>();
}

engine::Canvas* LevelBuilder::BuildLabelCanvas() {
    auto* go = engine::GameObject::Create("AwardLabels");
    auto* rect = go->ReplaceTransform<engine::RectTransform>();
    // The inverse of the factor BuildZones multiplies by; both must use the same constant, or the
    // labels drift away from their zones.
    rect->SetLocalScale(engine::Vector3{1 / kLabelUnitsPerWorld, 1 / kLabelUnitsPerWorld, 1});
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    canvas->sortingOrder = 1;
    auto* group = go->AddComponent<engine::CanvasGroup>();
    // The labels start invisible, and raising this one alpha shows them all together.
    group->alpha = 0;
    // Labels only: a rune dragged over the zones keeps following the finger.
    group->blocksRaycasts = false;
    return canvas;
}
