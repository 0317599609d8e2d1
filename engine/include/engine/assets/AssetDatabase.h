#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetHandle.h"
#include "engine/core/Barrier.h"
#include "engine/log/Debug.h"
#include "engine/routine/Coroutine.h"

namespace engine {

class GameObject;

namespace detail {
struct AssetBook {
    std::unordered_map<std::string, std::shared_ptr<AssetEntry>> entries;
};
}  // namespace detail

// Assets by key, counted per key. Providers register loaders for the kinds they make; the database
// itself knows only prefabs and JSON data assets. Main thread only.
class AssetDatabase final : public System {
public:
    // Makes the asset of `key`, or answers null and says why in `error`.
    using Loader = std::function<std::shared_ptr<Asset>(const std::string& key, std::string& error)>;
    using KeyFilter = std::function<bool(const std::string& key)>;

    AssetDatabase();
    ~AssetDatabase() override;

    static AssetDatabase& Current() { return Runtime::Current().Get<AssetDatabase>(); }

    // A loader for the keys that start with `prefix` (empty: every key). Choosing among the loaders
    // that take a key: one made for the very type asked for wins, then the longest prefix, then the
    // latest registered, so a module can replace a default.
    void RegisterLoader(std::type_index type, std::string prefix, Loader loader);
    void RegisterLoader(std::type_index type, KeyFilter accepts, Loader loader);
    template <class T>
    void RegisterLoader(std::string prefix, Loader loader) {
        RegisterLoader(std::type_index(typeid(T)), std::move(prefix), std::move(loader));
    }
    // A prefab key: `build` makes the template (GameObject::CreatePrefab) the first time it is loaded.
    void RegisterPrefab(std::string key, std::function<GameObject*()> build);

    // Data assets, sprites and sounds: keys are paths below this folder ("effects/AddMoney.json",
    // "sounds/click.wav"); by default the content folder beside the program.
    void SetContentRoot(std::string folder) { contentRoot_ = std::move(folder); }
    const std::string& contentRoot() const { return contentRoot_; }

    // The asset as a T, holding one count; an empty handle (and an error logged) when the key is
    // unknown, fails to load or holds another kind.
    template <class T>
    AssetHandle<T> Load(const std::string& key) {
        static_assert(std::is_base_of_v<Asset, T>, "assets derive from engine::Asset");
        auto entry = Acquire(key, std::type_index(typeid(T)));
        if (!entry) return {};
        T* typed = dynamic_cast<T*>(entry->asset.get());
        if (!typed) {
            Debug::LogError("Asset '" + key + "' is a " + TypeName(typeid(*entry->asset)) + ", not a " +
                            TypeName<T>());
            detail::ReleaseAsset(entry);
            return {};
        }
        return AssetHandle<T>(std::move(entry), typed);
    }

    // Loads on the main thread in a later frame (at the start of the next one), then calls back with
    // the handle, empty on failure. The operation reads done from then on. With an `owner` (the
    // behaviour whose members the callback touches), the callback is skipped once the owner is
    // destroyed, so it never runs on a freed object.
    template <class T>
    std::shared_ptr<AsyncOperation> LoadAsync(const std::string& key,
                                              std::function<void(AssetHandle<T>)> callback,
                                              const Object* owner = nullptr) {
        auto op = std::make_shared<AsyncOperation>();
        std::shared_ptr<detail::Life> ownerLife = owner ? owner->life() : nullptr;
        Enqueue([this, key, cb = std::move(callback), op, ownerLife] {
            if (ownerLife && (!ownerLife->alive || ownerLife->destroyPending)) {
                op->Complete();
                return;
            }
            AssetHandle<T> handle = Load<T>(key);
            op->Complete();
            if (cb) Guarded("AssetDatabase.LoadAsync callback", [&] { cb(std::move(handle)); });
        });
        return op;
    }

    // Handles alive for `key` (0 when it is not loaded).
    int RefCount(const std::string& key) const;
    bool IsLoaded(const std::string& key) const { return RefCount(key) > 0; }
    std::size_t loadedCount() const { return book_->entries.size(); }
    std::size_t pendingCount() const { return pending_.size(); }

    void BeginFrame() override;

private:
    struct Registration {
        std::type_index type;
        std::string prefix;
        KeyFilter accepts;
        Loader load;
        int serial;
    };
    struct Pending {
        std::int64_t frame;
        std::function<void()> run;
    };
    std::shared_ptr<detail::AssetEntry> Acquire(const std::string& key, std::type_index asked);
    const Registration* Choose(const std::string& key, std::type_index asked) const;
    void Enqueue(std::function<void()> run);
    std::shared_ptr<Asset> LoadDataFile(const std::string& key, std::string& error) const;

    std::shared_ptr<detail::AssetBook> book_;
    std::vector<Registration> loaders_;
    std::unordered_map<std::string, std::function<GameObject*()>> prefabs_;
    std::vector<Pending> pending_;
    std::string contentRoot_;
    int serial_ = 0;
};

}  // namespace engine
