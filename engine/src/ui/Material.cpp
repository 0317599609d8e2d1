/*
 * Keeps a UI material's shader name and its typed values, looked up by key. An unknown shader name
 * is logged and replaced with the default one at construction, and a key that is absent or holds
 * another type reads as zero, an empty vector or clear, so no lookup fails.
 */
#include "engine/ui/Material.h"

#include "engine/log/Debug.h"

namespace engine {

Material::Material(std::string shaderName) : shader_(std::move(shaderName)) {
    if (shader_ != kDefault && shader_ != kCircleHole && shader_ != kRectHole) {
        Debug::LogError("Material: unknown shader '" + shader_ + "', drawing with " + kDefault);
        shader_ = kDefault;
    }
}

float Material::GetFloat(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return 0;
}

Vector4 Material::GetVector(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    if (auto* v = std::get_if<Vector4>(&it->second)) return *v;
    return {};
}

Color Material::GetColor(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return Color::clear();
    if (auto* c = std::get_if<Color>(&it->second)) return *c;
    return Color::clear();
}

}  // namespace engine
