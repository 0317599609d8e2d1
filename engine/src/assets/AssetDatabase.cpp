/*
 * Loads assets by key and shares them by reference count. Acquire() hands out the existing entry
 * for a key, or picks a registered loader, runs it and records the result in the book.
 * ReleaseAsset() takes an entry out of the book and drops its asset when the count reaches zero.
 * Deferred requests go through Enqueue() and run from BeginFrame() in a later frame.
 */
#include "engine/assets/AssetDatabase.h"

#include "assets/MediaLoaders.h"

#include <filesystem>
#include <tuple>

#include "engine/app/Application.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace detail {

void RetainAsset(AssetEntry& entry) { ++entry.refs; }

void ReleaseAsset(const std::shared_ptr<AssetEntry>& entry) {
    // A release beyond the last one does nothing, so the count does not go below zero.
    if (!entry || entry->refs <= 0) return;
    if (--entry->refs > 0) return;
    // The book is gone if the database was destroyed before the last reference; the asset is then
    // dropped without it.
    if (auto book = entry->book.lock()) {
        auto it = book->entries.find(entry->key);
        // The key may have been given to another entry since (see the assignment in Acquire), and
        // that one must stay.
        if (it != book->entries.end() && it->second == entry) book->entries.erase(it);
    }
    // Dropping the asset may run its destructor (a prefab frees its template): do it last.
    auto asset = std::move(entry->asset);
    entry->asset.reset();
}

}  // namespace detail

namespace {
bool EndsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Data keys become file paths: only plain relative paths below the content folder are taken.
bool IsSafeRelativePath(const std::string& key) {
    // A NUL inside the key would cut the path short once it reaches a C call.
    if (key.empty() || key.front() == '/' || key.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= key.size()) {
        std::size_t slash = key.find('/', start);
        std::string_view segment(key.data() + start, (slash == std::string::npos ? key.size() : slash) - start);
        // Whole segments are compared: "a/../b" is refused at its second segment, while "a..b"
        // passes. Empty and "." segments pass too.
        if (segment == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}
}  // namespace

// The loaders registered here capture `this`, so the database has to stay at one address for as
// long as they can run.
AssetDatabase::AssetDatabase() : book_(std::make_shared<detail::AssetBook>()), contentRoot_(Application::defaultContentFolder()) {
    RegisterLoader(
        std::type_index(typeid(DataAsset)), [](const std::string& key) { return EndsWith(key, ".json"); },
        [this](const std::string& key, std::string& error) { return LoadDataFile(key, error); });
    // Takes only keys given to RegisterPrefab(), which may be called later, as the filter looks at
    // the table on each query.
    RegisterLoader(
        std::type_index(typeid(Prefab)), [this](const std::string& key) { return prefabs_.contains(key); },
        [this](const std::string& key, std::string& error) -> std::shared_ptr<Asset> {
            GameObject* root = nullptr;
            auto& build = prefabs_.at(key);
            if (!Guarded("AssetDatabase prefab builder", [&] { root = build(); })) {
                error = "its builder failed";
                return nullptr;
            }
            // A builder can succeed and still return null, a destroyed object or an ordinary one;
            // only a live template may be wrapped.
            if (!IsAlive(root) || !root->isPrefab()) {
                error = "its builder made no template (GameObject::CreatePrefab)";
                return nullptr;
            }
            return std::make_shared<Prefab>(root);
        });
    RegisterMediaLoaders(*this);
}

AssetDatabase::~AssetDatabase() = default;

void AssetDatabase::RegisterLoader(std::type_index type, std::string prefix, Loader loader) {
    loaders_.push_back({type, std::move(prefix), nullptr, std::move(loader), ++serial_});
}

void AssetDatabase::RegisterLoader(std::type_index type, KeyFilter accepts, Loader loader) {
    loaders_.push_back({type, std::string(), std::move(accepts), std::move(loader), ++serial_});
}

void AssetDatabase::RegisterPrefab(std::string key, std::function<GameObject*()> build) {
    prefabs_[std::move(key)] = std::move(build);
}

const AssetDatabase::Registration* AssetDatabase::Choose(const std::string& key, std::type_index asked) const {
    const Registration* best = nullptr;
    auto rank = [&](const Registration& r) {
        // Tuples compare left to right: the asked type first, then the longer prefix, then the
        // later registration. For "ui/icons/a.png", prefixes "ui/" and "ui/icons/" of the same
        // type rank 3 and 9, so the second wins. Loaders with a filter have an empty prefix and
        // rank 0 there.
        return std::tuple(r.type == asked, r.prefix.size(), r.serial);
    };
    for (const Registration& r : loaders_) {
        // Without a filter, an empty prefix matches every key, which makes a catch-all loader.
        bool takes = r.accepts ? r.accepts(key) : key.compare(0, r.prefix.size(), r.prefix) == 0;
        if (!takes) continue;
        // When no loader of the asked type takes the key, one of another type can still be chosen.
        if (!best || rank(r) > rank(*best)) best = &r;
    }
    return best;
}

std::shared_ptr<detail::AssetEntry> AssetDatabase::Acquire(const std::string& key, std::type_index asked) {
    // An entry already in the book is returned whatever type was asked for.
    if (auto it = book_->entries.find(key); it != book_->entries.end()) {
        detail::RetainAsset(*it->second);
        return it->second;
    }
    const Registration* loader = Choose(key, asked);
    if (!loader) {
        Debug::LogError("Asset '" + key + "': unknown key, no loader of " + TypeName(asked) + " takes it");
        return nullptr;
    }
    std::string error;
    std::shared_ptr<Asset> asset;
    Loader load = loader->load;  // a loader may register others while it runs
    // The result of Guarded() is not needed: a loader that fails leaves `asset` null, which is
    // tested next. Nothing is recorded on failure, so the next Acquire() tries again.
    Guarded("AssetDatabase loader", [&] { asset = load(key, error); });
    if (!asset) {
        Debug::LogError("Asset '" + key + "' failed to load: " + (error.empty() ? "no reason given" : error));
        return nullptr;
    }
    // "ui/icons/gold.png" gives the name "gold"; a name set by the loader is kept.
    if (asset->name.empty()) asset->name = std::filesystem::path(key).stem().string();
    auto entry = std::make_shared<detail::AssetEntry>();
    entry->key = key;
    entry->asset = std::move(asset);
    // This first reference belongs to the caller, who has to release it.
    entry->refs = 1;
    // The entry refers to the book weakly, since the book owns the entry and a strong link back
    // would keep both alive forever.
    entry->book = book_;
    // Replaces an entry for the same key that the loader itself may have acquired while running.
    book_->entries[key] = entry;
    return entry;
}

int AssetDatabase::RefCount(const std::string& key) const {
    auto it = book_->entries.find(key);
    return it == book_->entries.end() ? 0 : it->second->refs;
}

void AssetDatabase::Enqueue(std::function<void()> run) { pending_.push_back({Time::frameCount(), std::move(run)}); }

void AssetDatabase::BeginFrame() {
    // Only requests made before this frame: one made now, or from a callback, waits for the next.
    std::int64_t now = Time::frameCount();
    // The queue is emptied first, so a callback that calls Enqueue() adds to pending_ and not to
    // the list being run. A request made in frame 7 runs in frame 8, as 7 < 8; one made in frame 8
    // is put back.
    std::vector<Pending> all = std::move(pending_);
    pending_.clear();
    std::vector<Pending> due;
    for (auto& p : all) (p.frame < now ? due : pending_).push_back(std::move(p));
    for (auto& p : due) Guarded("AssetDatabase.LoadAsync", p.run);
}

std::shared_ptr<Asset> AssetDatabase::LoadDataFile(const std::string& key, std::string& error) const {
    std::filesystem::path root(contentRoot_);
    // A root with a trailing slash has an empty filename, so its parent is used: "game/content/"
    // gives "content", and messages then say "content/items/sword.json".
    std::string label = (root.filename().empty() ? root.parent_path().filename() : root.filename()).string();
    label = label.empty() ? key : label + "/" + key;
    // Must come before the join below, because joining an absolute path would discard the root
    // altogether.
    if (!IsSafeRelativePath(key)) {
        error = label + ": not a plain path inside the content folder";
        return nullptr;
    }
    DataErrors errors(label);
    std::unique_ptr<DataAsset> asset = LoadDataAssetFile((root / key).string(), errors);
    if (!asset) {
        error = errors.Join("\n");
        return nullptr;
    }
    return std::shared_ptr<Asset>(std::move(asset));
}

}  // namespace engine
