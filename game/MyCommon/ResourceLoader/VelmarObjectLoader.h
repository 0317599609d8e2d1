#pragma once
#include <cstdint>

#include "MyCommon/ResourceLoader/BaseLoader.h"

namespace Common {

// A single asset counted per user: each successful load is one user, each Free gives one back; the
// last one out leaves the asset manager's books.
class VelmarObjectLoader : public BaseLoader {
  public:
    explicit VelmarObjectLoader(std::string name) : BaseLoader(std::move(name)) {}

    template <class T>
    T* LoadAsset() {
        T* asset = Load<T>();
        if (asset) ++referenceCount;
        return asset;
    }
    template <class T>
    std::optional<std::vector<T*>> LoadAssets() {
        auto list = Loads<T>();
        if (list && !list->empty()) ++referenceCount;
        return list;
    }
    void Free();

    std::int32_t referenceCount = 0;
};

}  // namespace Common
