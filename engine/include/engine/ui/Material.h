#pragma once
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/math/Vector.h"

namespace engine {

class Texture;

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vector4&) const = default;
};

// A named built-in shader with typed parameters. Built-in shaders:
//   "UI/Default"     the graphic's texture (or plain colour) tinted by its colour;
//   "UI/CircleHole"  the graphic's colour everywhere except inside a circle: _Center (x, y) and
//                    radius _Slider, in the local units of the graphic's canvas;
//   "UI/RectHole"    the same with a rectangle: _Center and half sizes _SliderX, _SliderY.
// Materials are shared: a graphic holds one by pointer, and a change to its parameters shows on
// every graphic drawn with it.
class Material {
public:
    static constexpr const char* kDefault = "UI/Default";
    static constexpr const char* kCircleHole = "UI/CircleHole";
    static constexpr const char* kRectHole = "UI/RectHole";

    explicit Material(std::string shaderName = kDefault);
    static std::shared_ptr<Material> Create(std::string shaderName = kDefault) {
        return std::make_shared<Material>(std::move(shaderName));
    }

    const std::string& shader() const { return shader_; }
    std::string name;
    std::shared_ptr<Texture> mainTexture;

    void SetFloat(const std::string& key, float v) { values_[key] = v; }
    void SetVector(const std::string& key, Vector4 v) { values_[key] = v; }
    void SetColor(const std::string& key, Color c) { values_[key] = c; }
    bool HasProperty(const std::string& key) const { return values_.count(key) != 0; }
    // A missing parameter, or one of another kind, reads as zero.
    float GetFloat(const std::string& key) const;
    Vector4 GetVector(const std::string& key) const;
    Color GetColor(const std::string& key) const;

private:
    std::string shader_;
    std::map<std::string, std::variant<float, Vector4, Color>> values_;
};

}  // namespace engine
