/*
 * Reads game content from disk and turns the first problem into a line of text, an empty string
 * meaning no problem was found. The whole-content check runs in stages: required files must exist,
 * then the typed data assets load and the manual is compared with the catalogue, then the
 * remaining JSON files in a fixed list of folders go through the single-file check. That
 * single-file check picks a loader from the file's folder or key. Errors are mostly gathered in a
 * DataErrors and cut down to the first message at the end.
 */
#include "Scene/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Currency/GoldCoinManager.h"
#include "DamageNumberManager.h"
#include "DropCoin/DropCoinManager.h"
#include "ETManualData.h"
#include "ETManualManager.h"
#include "LevelManager.h"
#include "PlayerDataManager.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "Scene/LevelLayout.h"
#include "VFXManager.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/DataFields.h"
#include "engine/app/JsonText.h"

namespace fs = std::filesystem;

namespace {

// The JSON files of one content folder, in name order (a folder named like a file is reported too).
std::vector<fs::path> JsonFiles(const fs::path& folder) {
    // The error_code overloads do not throw: a missing or unreadable folder gives an empty list,
    // and a failed step ends the walk with what was found so far.
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") out.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the reported problem the same from run to
    // run.
    std::sort(out.begin(), out.end());
    return out;
}

// The ok() test comes first because front() on an empty list is undefined.
std::string First(const engine::DataErrors& errors) { return errors.ok() ? std::string() : errors.messages().front(); }

// The data assets read through the asset database's typed loaders, by content key.
const std::vector<std::string>& DataAssetKeys() {
    // A key added here becomes required, is loaded in the typed pass and is skipped in the folder
    // pass of FirstError.
    static const std::vector<std::string> keys = {
        EffectTriggerListSO::kContentKey, PlayerDataManager::tablesKey,       PlayerDataManager::dailyRefreshKey,
        ETManualManager::dataKey,         GoldCoinManager::currencyKey,       DropCoinManager::dailyRewardKey,
    };
    return keys;
}

// Any other JSON file: it must at least be readable, valid and not nested without bound.
std::string CheckJson(const fs::path& file) {
    engine::DataErrors errors(file.string());
    engine::JsonFile read = engine::ReadJsonFile(file.string());
    if (!read.json) errors.Add("", read.error);
    else if (!read.json->is_object()) errors.Add("", "expected an object");
    return First(errors);
}

// A table of texts: an object whose every value is a string.
std::string CheckStringTable(const fs::path& file) {
    engine::DataErrors errors(file.string());
    engine::JsonFile read = engine::ReadJsonFile(file.string());
    if (!read.json) {
        errors.Add("", read.error);
        return First(errors);
    }
    const nlohmann::json& json = *read.json;
    // The locale list is an array of objects, unlike the key-to-text tables beside it.
    if (file.filename() == "locales.json") {
        if (!json.is_array()) errors.Add("", "expected an array of locales");
        // The is_array() test is repeated because size() of an object counts its members, and
        // indexing those by number would be invalid.
        for (std::size_t i = 0; json.is_array() && i < json.size(); ++i) {
            auto scope = errors.Enter(std::string("[").append(std::to_string(i)).append("]"));
            std::string value;
            if (!json[i].is_object()) {
                errors.Add("", "expected an object");
                continue;
            }
            // The value read is thrown away; the reads matter for the errors they record.
            engine::data::Read(json[i], "identifier", value, errors);
            engine::data::Read(json[i], "name", value, errors);
        }
    } else if (!json.is_object()) {
        errors.Add("", "expected an object of texts");
    } else {
        for (auto& [key, value] : json.items())
            if (!value.is_string()) errors.Add(key, "expected a text");
    }
    return First(errors);
}

}  // namespace

std::string ContentCheck::FileError(const std::string& root, const std::string& relative) {
    const fs::path file = fs::path(root) / relative;
    // This is the whole parent path, so "levels/a.json" gives "levels" but "levels/old/a.json"
    // gives "levels/old" and misses that branch.
    const std::string folder = fs::path(relative).parent_path().string();
    engine::DataErrors errors(file.string());
    const auto& keys = DataAssetKeys();
    if (folder == "levels") LevelLayout::LoadFile(file.string(), errors);
    else if (relative == VFXManager::contentKey) return VFXManager::FileError(file.string());
    else if (relative == DamageNumberManager::contentKey) return DamageNumberManager::FileError(file.string());
    else if (folder == "strings") return CheckStringTable(file);
    else if (std::find(keys.begin(), keys.end(), fs::path(relative).generic_string()) != keys.end())
        engine::LoadDataAssetFile(file.string(), errors);
    else return CheckJson(file);
    return First(errors);
}

std::string ContentCheck::FirstError(const std::string& root) {
    const fs::path base(root);
    std::vector<std::string> required = DataAssetKeys();
    for (std::int32_t level = 0; level < LevelManager::levelCount; ++level)
        required.push_back(LevelLayout::ContentKey(level));
    for (const std::string& key : required) {
        std::error_code ec;
        // exists() follows links and is false for a dangling one; is_symlink() lets it pass here
        // so that its loader names the real trouble.
        if (!fs::exists(base / key, ec) && !fs::is_symlink(base / key, ec)) return (base / key).string() + ": missing";
    }
    // These keep the two assets alive after the loop, as `list` and `m` below are raw pointers
    // into them.
    std::shared_ptr<engine::DataAsset> catalogue, manual;
    for (const std::string& key : DataAssetKeys()) {
        const fs::path file = base / key;
        engine::DataErrors errors(file.string());
        std::shared_ptr<engine::DataAsset> asset = engine::LoadDataAssetFile(file.string(), errors);
        if (!errors.ok()) return First(errors);
        if (dynamic_cast<EffectTriggerListSO*>(asset.get())) catalogue = asset;
        if (dynamic_cast<ETManualData*>(asset.get())) manual = asset;
    }
    auto* list = dynamic_cast<EffectTriggerListSO*>(catalogue.get());
    if (!list) return (base / EffectTriggerListSO::kContentKey).string() + ": the trigger catalogue is missing";
    // Equal sizes pass: with 38 triggers, a catalogueSize of 38 is accepted and 39 is refused.
    if (auto* m = dynamic_cast<ETManualData*>(manual.get()); m && m->catalogueSize > list->Count())
        return (base / ETManualManager::dataKey).string() + ": field 'catalogueSize': value " +
               std::to_string(m->catalogueSize) + " is more than the " + std::to_string(list->Count()) +
               " triggers of the catalogue";
    std::vector<fs::path> levels = JsonFiles(base / "levels");
    if (levels.empty()) return (base / "levels").string() + ": no level layout";
    for (const char* folder : {"catalogue", "progression", "currency", "rewards", "levels", "strings"})
        for (const fs::path& file : JsonFiles(base / folder)) {
            // Lexical: the file may be a link the system cannot follow, which its loader reports.
            const std::string relative = file.lexically_relative(base).generic_string();
            // Already loaded in the typed pass above, so not read a second time.
            if (std::find(DataAssetKeys().begin(), DataAssetKeys().end(), relative) != DataAssetKeys().end()) continue;
            if (std::string bad = FileError(root, relative); !bad.empty()) return bad;
        }
    return {};
}
