#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/DataErrors.h"
#include "engine/math/Vector.h"

// One level as a designer writes it: the camera, the spawn point, the dustbin, the pegs by rows, the
// side walls, the slots with their save keys, the award zones with their label positions and the
// extra border walls and the gravity zones. World units throughout.
struct LevelLayout {
    struct Box {
        std::string name;
        engine::Vector2 position;
        engine::Vector2 size;
        float rotation = 0;  // degrees, counter-clockwise
    };
    struct PegRow {
        float y = 0;
        float x0 = 0;    // the first peg's x
        float step = 1;  // between neighbours
        int count = 0;
    };
    struct Slot {
        std::string saveKey;
        engine::Vector2 position;
    };
    struct Zone {
        engine::Vector2 position;
        engine::Vector2 size;
        engine::Vector2 label;  // where the multiplier label stands
    };

    std::int32_t level = 0;
    engine::Vector2 cameraPosition;
    float orthographicSize = 8;
    engine::Vector2 spawn;
    Box dustbin;
    float pegRadius = 0.1f;
    std::vector<PegRow> pegRows;
    std::vector<Box> sideWalls;
    std::vector<Slot> slots;
    std::vector<Zone> awardZones;
    std::vector<Box> extraWalls;
    // Zones that turn a coin's gravity back downward (optional in a file).
    std::vector<Box> gravityZones;

    // Every peg's centre, row by row.
    std::vector<engine::Vector2> PegPositions() const;

    void FromJson(const nlohmann::json& json, engine::DataErrors& errors);
    // The layout in `path`; nothing, with every problem logged by file and field, when it cannot be used.
    static std::optional<LevelLayout> LoadFile(const std::string& path);
    // Where level `index`'s file lives below the content folder.
    static std::string ContentKey(std::int32_t index) {
        return "levels/Level_" + std::to_string(index) + ".json";
    }
};
