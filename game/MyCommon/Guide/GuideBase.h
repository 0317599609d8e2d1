#pragma once
#include <array>
#include <memory>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"

namespace Common {

// A hole in a full-screen mask image around one interface element. The mask's material cuts the
// hole; a guide works out the hole's centre and size in the canvas's local units, writes them into
// the material and can start the hole larger and shrink it onto the element.
class GuideBase : public engine::Behaviour {
  public:
    GuideBase() = default;
    // A copy takes none of these fields (each Guide call brings its target); subclasses list their own.
    static constexpr auto CopiedFields() { return engine::Fields(); }
    GuideBase(const GuideBase& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    // Shows `target` at once.
    virtual void Guide(engine::Canvas* canvas, engine::RectTransform* target);
    // Shows `target` with a hole `scale` times as large that comes to fit over `time` seconds.
    virtual void Guide(engine::Canvas* canvas, engine::RectTransform* target, float scale, float time) = 0;

    // A world position as a point of the canvas's rectangle, through the canvas's camera.
    engine::Vector2 WorldToScreenPoints(const engine::Canvas* canvas, engine::Vector3 world) const;

    engine::Vector3 holeCenter() const { return center; }
    bool scaling() const { return isScaling; }

  protected:
    void Update() override;
    // Starts a shrink of `seconds` (none at all for 0 or less: the final size stands at once).
    void StartScaling(float seconds);
    // How far the shrink has come, 0 to 1.
    float Progress() const;

    std::shared_ptr<engine::Material> material;
    engine::Vector3 center;
    engine::Ref<engine::RectTransform> target;
    // Bottom-left, top-left, top-right, bottom-right, as canvas-local (x, y).
    std::array<engine::Vector3, 4> targetCorners{};
    float timer = 0;
    float time = 0;
    bool isScaling = false;
};

}  // namespace Common
