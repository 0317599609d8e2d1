#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MyCommon/Logger/CLogger.h"
#include "engine/assets/AssetDatabase.h"

namespace Common {

// One load of an asset key through the engine's asset database, in a synchronous and an asynchronous
// form. The most recent load's handle is held here; dropping it (a new load, Release, or the loader
// going away) gives the database its count back.
class BaseLoader {
  public:
    explicit BaseLoader(std::string name) : name(std::move(name)) {}
    virtual ~BaseLoader() = default;
    BaseLoader(const BaseLoader&) = delete;
    BaseLoader& operator=(const BaseLoader&) = delete;

    // Calls back in a later frame with the asset, or null (and the error reported) when it failed.
    // While a load is under way its callers share it.
    template <class T>
    void Load(std::function<void(T*)> onComplete);
    // Loads now; null when the key does not load as a T.
    template <class T>
    T* Load();
    // Every asset of the key, or nothing when the key yields none. The database keeps one asset per
    // key, so a list holds at most that one.
    template <class T>
    std::optional<std::vector<T*>> Loads();
    // Gives the handle of an asynchronous load back.
    virtual void Release();

    template <class T>
    void ShowLoadErrorHint() const {
        ReportLoadError(name, engine::TypeName<T>());
    }
    static void ReportLoadError(const std::string& key, const std::string& typeName);

    std::string name;
    bool isLoad = false;

  protected:
    struct LoadHandle {
        std::shared_ptr<void> held;  // the typed engine handle
        engine::Asset* asset = nullptr;
        bool done = false;
        bool succeeded = false;
        std::vector<std::function<void(LoadHandle&)>> completed;
    };
    template <class T>
    static std::shared_ptr<LoadHandle> LoadNow(const std::string& key) {
        auto h = std::make_shared<LoadHandle>();
        engine::AssetHandle<T> typed = engine::AssetDatabase::Current().Load<T>(key);
        h->asset = typed.get();
        h->succeeded = static_cast<bool>(typed);
        h->done = true;
        h->held = std::make_shared<engine::AssetHandle<T>>(std::move(typed));
        return h;
    }

    std::shared_ptr<LoadHandle> handle;
};

template <class T>
T* BaseLoader::Load() {
    isLoad = true;
    handle = LoadNow<T>(name);
    isLoad = false;
    return dynamic_cast<T*>(handle->asset);
}

template <class T>
std::optional<std::vector<T*>> BaseLoader::Loads() {
    isLoad = true;
    handle = LoadNow<T>(name);
    isLoad = false;
    T* one = dynamic_cast<T*>(handle->asset);
    if (!one) return std::nullopt;
    return std::vector<T*>{one};
}

template <class T>
void BaseLoader::Load(std::function<void(T*)> onComplete) {
    // Captures no loader: the load may finish after the loader is gone.
    auto finish = [onComplete, key = name](LoadHandle& h) {
        if (!h.succeeded) {
            if (onComplete) onComplete(nullptr);
            ReportLoadError(key, engine::TypeName<T>());
        } else if (onComplete) {
            onComplete(dynamic_cast<T*>(h.asset));
        }
    };
    if (isLoad && handle) {
        if (!handle->done) {
            handle->completed.push_back(std::move(finish));
        } else if (onComplete) {
            onComplete(handle->succeeded ? dynamic_cast<T*>(handle->asset) : nullptr);
        }
        return;
    }
    isLoad = true;
    auto h = std::make_shared<LoadHandle>();
    h->completed.push_back(std::move(finish));
    handle = h;
    engine::AssetDatabase::Current().LoadAsync<T>(name, [h](engine::AssetHandle<T> result) {
        h->asset = result.get();
        h->succeeded = static_cast<bool>(result);
        h->held = std::make_shared<engine::AssetHandle<T>>(std::move(result));
        h->done = true;
        auto callbacks = std::move(h->completed);
        h->completed.clear();
        for (auto& cb : callbacks) engine::Guarded("BaseLoader.Load callback", [&] { cb(*h); });
    });
}

}  // namespace Common
