/*
 * Builds data assets from JSON. Types register a factory under a name; ParseDataAsset() looks up
 * the "type" field in that table, creates the object and lets it read its own fields.
 * LoadDataAssetFile() adds the file reading and, while reads are shared, keeps a finished copy
 * beside the parsed JSON to clone from next time. Problems are gathered in the caller's
 * DataErrors, and a null result means failure.
 */
#include "engine/assets/DataAsset.h"

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/assets/DataFields.h"
#include "engine/app/JsonText.h"

namespace engine {
namespace {
// Filled during static initialisation, hence a function-local table.
std::map<std::string, DataAssetRegistry::Factory, std::less<>>& Table() {
    static std::map<std::string, DataAssetRegistry::Factory, std::less<>> table;
    return table;
}
}  // namespace

bool DataAssetRegistry::Register(std::string name, Factory factory) {
    // emplace keeps the first factory under a name; a duplicate changes nothing and returns false.
    return Table().emplace(std::move(name), std::move(factory)).second;
}

std::unique_ptr<DataAsset> DataAssetRegistry::Create(std::string_view name) {
    auto it = Table().find(name);
    if (it == Table().end()) return nullptr;
    return it->second();
}

bool DataAssetRegistry::Has(std::string_view name) { return Table().find(name) != Table().end(); }

std::vector<std::string> DataAssetRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [name, f] : Table()) out.push_back(name);
    return out;
}

std::unique_ptr<DataAsset> ParseDataAsset(const nlohmann::json& json, DataErrors& errors) {
    if (!json.is_object()) {
        errors.Add("", "expected an object with a \"type\"");
        return nullptr;
    }
    std::string type;
    if (!data::Read(json, "type", type, errors)) return nullptr;
    std::unique_ptr<DataAsset> asset = DataAssetRegistry::Create(type);
    if (!asset) {
        errors.Add("type", "unknown data asset type '" + type + "'");
        return nullptr;
    }
    // The list may already hold errors from elsewhere, so only those added from here on make this
    // asset fail.
    std::size_t before = errors.count();
    data::Read(json, "name", asset->name, errors, Need::Optional);
    asset->FromJson(json, errors);
    if (errors.count() != before) return nullptr;
    return asset;
}

std::unique_ptr<DataAsset> LoadDataAssetFile(const std::string& path, DataErrors& errors) {
    JsonFile file = ReadJsonFile(path);
    if (!file.json) {
        const std::string& why = file.error;
        // Reasons starting with "is ", and parse errors, already read well after the file's name;
        // others, such as the system's error text, get a lead-in.
        errors.Add("", !file.unreadable || why.starts_with("is ") ? why : "cannot open the file: " + why);
        return nullptr;
    }
    // A file the start-up already built an asset from (the content check) gets a copy of it.
    if (file.built && *file.built) return static_cast<const DataAsset*>(file.built->get())->Clone();
    auto asset = ParseDataAsset(*file.json, errors);
    if (asset && asset->name.empty()) asset->name = std::filesystem::path(path).stem().string();
    // A clone is stored, so changes the caller makes to its own asset do not reach later copies.
    // The name is filled in before this, so the copies carry it.
    if (file.built && asset && errors.ok()) *file.built = std::shared_ptr<const DataAsset>(asset->Clone());
    return asset;
}

}  // namespace engine
