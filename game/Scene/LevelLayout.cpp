/*
 * Reads a level's JSON file into a LevelLayout and checks it on the way. LoadFile gets the parsed
 * file, FromJson fills the fields through the small readers, and all of them report into one
 * shared DataErrors instead of stopping at the first problem. LoadFile hands out a layout only if
 * that collection is still empty at the end, so a half-filled one never leaves it.
 */
#include "Scene/LevelLayout.h"

#include <algorithm>

#include <fstream>

#include "EffectTrigger/EffectTriggerSlot.h"
#include "MyCommon/Logger/CLogger.h"
#include "engine/assets/DataFields.h"
#include "engine/app/JsonText.h"

namespace data = engine::data;

namespace {

// What a board can hold: generous for any layout a designer draws, small enough that no file can make
// the physics world take the machine's memory.
constexpr int kMaxPegsPerRow = 200;
// Limits the entries of one list, so for pegs it limits the rows: 200 rows of 200 pegs allow 40000
// pegs.
constexpr std::size_t kMaxItems = 200;
constexpr float kMaxExtent = 1000.0f;
constexpr float kMinPegRadius = 0.01f;
constexpr float kMaxPegRadius = 5.0f;

// An element that is an object is appended even when readOne reports errors in it, and other
// elements are skipped, so the list may be used only after errors has been checked. A field that
// is absent or not an array leaves out untouched.
template <class T, class ReadOne>
void ReadList(const nlohmann::json& obj, const char* field, std::vector<T>& out, engine::DataErrors& errors,
              ReadOne readOne, engine::Need need = engine::Need::Required) {
    const nlohmann::json* list = data::Member(obj, field, errors, need);
    if (!list) return;
    if (!list->is_array()) {
        errors.Add(field, "expected an array");
        return;
    }
    auto scope = errors.Enter(field);
    out.clear();
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto item = errors.Enter(
            std::string("[")
                .append(std::to_string(i))
                .append("]"));  // appended: GCC 12 falsely warns (-Wrestrict) on "literal" + string
        const nlohmann::json& j = (*list)[i];
        if (!j.is_object()) {
            errors.Add("", "expected an object");
            continue;
        }
        // Made anew for each element, so an optional field left out takes the struct's default and
        // not the previous element's value: a box without a rotation gets 0.
        T value{};
        readOne(j, value);
        out.push_back(std::move(value));
    }
}

// The size of a box or zone: each becomes a collider, which has no shape without a width and height.
void ReadSize(const nlohmann::json& j, engine::Vector2& size, engine::DataErrors& errors) {
    if (!data::Read(j, "size", size, errors)) return;
    // Read succeeded, so the key exists, as operator[] on a const json requires. Written as a
    // negation, the test also turns away NaN. Once both sides are positive, checking the larger
    // one covers both: {2, 1500} fails on 1500.
    if (!(size.x > 0 && size.y > 0))
        errors.Add("size", "value " + j["size"].dump() + ": expected a positive width and height");
    else data::CheckRange(errors, "size", std::max(size.x, size.y), 0, kMaxExtent);
}

void ReadBox(const nlohmann::json& j, LevelLayout::Box& box, engine::DataErrors& errors) {
    data::Read(j, "name", box.name, errors, engine::Need::Optional);
    data::Read(j, "position", box.position, errors);
    ReadSize(j, box.size, errors);
    data::Read(j, "rotation", box.rotation, errors, engine::Need::Optional);
}

}  // namespace

std::vector<engine::Vector2> LevelLayout::PegPositions() const {
    std::vector<engine::Vector2> out;
    // Each x is worked out from x0 and not from the previous peg, so rounding does not add up
    // along a row: x0 -1, step 0.5 and count 4 give -1, -0.5, 0 and 0.5.
    for (const PegRow& row : pegRows)
        for (int i = 0; i < row.count; ++i) out.push_back({row.x0 + row.step * static_cast<float>(i), row.y});
    return out;
}

void LevelLayout::FromJson(const nlohmann::json& json, engine::DataErrors& errors) {
    if (!json.is_object()) {
        errors.Add("", "expected an object");
        return;
    }
    data::Read(json, "level", level, errors);
    if (const nlohmann::json* cam = data::Member(json, "camera", errors, engine::Need::Required)) {
        auto scope = errors.Enter("camera");
        data::Read(*cam, "position", cameraPosition, errors);
        data::Read(*cam, "orthographicSize", orthographicSize, errors);
        if (orthographicSize <= 0) errors.Add("orthographicSize", "expected a positive size");
        else data::CheckRange(errors, "orthographicSize", orthographicSize, 0, kMaxExtent);
    }
    data::Read(json, "spawn", spawn, errors);
    if (const nlohmann::json* bin = data::Member(json, "dustbin", errors, engine::Need::Required)) {
        auto scope = errors.Enter("dustbin");
        ReadBox(*bin, dustbin, errors);
    }
    data::ReadInRange(json, "pegRadius", pegRadius, kMinPegRadius, kMaxPegRadius, errors);
    ReadList(json, "pegRows", pegRows, errors, [&](const nlohmann::json& j, PegRow& row) {
        data::Read(j, "y", row.y, errors);
        data::Read(j, "x0", row.x0, errors);
        data::Read(j, "step", row.step, errors);
        // Bounds the inner loop of PegPositions; a count of 0 is a valid row without pegs.
        data::ReadInRange(j, "count", row.count, 0, kMaxPegsPerRow, errors);
    });
    ReadList(json, "sideWalls", sideWalls, errors,
             [&](const nlohmann::json& j, Box& b) { ReadBox(j, b, errors); });
    ReadList(json, "slots", slots, errors, [&](const nlohmann::json& j, Slot& s) {
        data::Read(j, "saveKey", s.saveKey, errors);
        data::Read(j, "position", s.position, errors);
        if (!EffectTriggerSlot::IsValidKey(s.saveKey)) errors.Add("saveKey", "expected \"level-number\"");
    });
    ReadList(json, "awardZones", awardZones, errors, [&](const nlohmann::json& j, Zone& z) {
        data::Read(j, "position", z.position, errors);
        ReadSize(j, z.size, errors);
        data::Read(j, "label", z.label, errors);
    });
    ReadList(json, "extraWalls", extraWalls, errors,
             [&](const nlohmann::json& j, Box& b) { ReadBox(j, b, errors); });
    ReadList(
        json, "gravityZones", gravityZones, errors, [&](const nlohmann::json& j, Box& b) { ReadBox(j, b, errors); },
        engine::Need::Optional);
    // The lengths are checked after reading, on what was appended; an empty list passes.
    data::CheckLength(errors, "pegRows", pegRows.size(), 0, kMaxItems);
    data::CheckLength(errors, "sideWalls", sideWalls.size(), 0, kMaxItems);
    data::CheckLength(errors, "slots", slots.size(), 0, kMaxItems);
    data::CheckLength(errors, "awardZones", awardZones.size(), 0, kMaxItems);
    data::CheckLength(errors, "extraWalls", extraWalls.size(), 0, kMaxItems);
    data::CheckLength(errors, "gravityZones", gravityZones.size(), 0, kMaxItems);
}

std::optional<LevelLayout> LevelLayout::LoadFile(const std::string& path) {
    engine::DataErrors errors(path);
    std::optional<LevelLayout> layout = LoadFile(path, errors);
    if (!layout) Common::CLogger::LogError(errors.Join());
    return layout;
}

std::optional<LevelLayout> LevelLayout::LoadFile(const std::string& path, engine::DataErrors& errors) {
    engine::JsonFile file = engine::ReadJsonFile(path);
    const std::string& why = file.error;
    // A reason starting with "is " reads on from the path by itself; other reasons for an
    // unreadable file get the prefix, and a file that was read but gave no json keeps its reason
    // as it stands.
    if (!file.json) errors.Add("", !file.unreadable || why.starts_with("is ") ? why : "cannot be opened: " + why);
    LevelLayout layout;
    // A missing json has added an error above, so ok() also guards the dereference. Errors the
    // caller's collection already held make the load return nothing too.
    if (errors.ok()) layout.FromJson(*file.json, errors);
    if (!errors.ok()) return std::nullopt;
    return layout;
}
