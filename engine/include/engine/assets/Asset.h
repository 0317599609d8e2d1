#pragma once
#include <string>
#include <typeindex>

namespace engine {

// Base of everything the asset database holds: sprites, clips, fonts, prefabs, data assets.
// Modules derive their own kinds from it and register loaders for them.
class Asset {
public:
    Asset() = default;
    Asset(const Asset&) = default;
    Asset& operator=(const Asset&) = default;
    virtual ~Asset() = default;

    std::string name;
};

// A readable name of a type for log lines ("engine::Prefab").
std::string TypeName(const std::type_index& type);
template <class T>
std::string TypeName() {
    return TypeName(std::type_index(typeid(T)));
}

}  // namespace engine
