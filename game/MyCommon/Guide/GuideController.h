#pragma once
#include <memory>

#include "MyCommon/Guide/CircleGuide.h"
#include "MyCommon/Guide/GuideType.h"
#include "MyCommon/Guide/RectGuide.h"
#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Material.h"

namespace Common {

// Points the player at one element: its object's image is the background mask (plain black, half
// transparent for example), which takes the rectangle or the circle material and lets the matching
// guide cut the hole. As the image's pointer filter it lets presses through inside the element only.
// Its object also carries a RectGuide and a CircleGuide.
class GuideController : public engine::Behaviour, public engine::ICanvasRaycastFilter {
    ZORBEL_COMPONENT(GuideController)
  public:
    GuideController() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&GuideController::rectMat, &GuideController::circleMat);
    }
    GuideController(const GuideController& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    // 自身Image就是背景遮罩：如纯黑半透明
    // 赋值定制的材质：使用RectGuide和CircleGuide shader的材质
    std::shared_ptr<engine::Material> rectMat;
    std::shared_ptr<engine::Material> circleMat;

    void Guide(engine::Canvas* canvas, engine::RectTransform* target, GuideType guideType);
    void Guide(engine::Canvas* canvas, engine::RectTransform* target, GuideType guideType, float scale,
               float time);

    bool IsRaycastLocationValid(engine::Vector2 sp, const engine::Camera* eventCamera) override;

  protected:
    // Throws when the object has no image or a material is missing: the scene is built wrong.
    void Awake() override;

  private:
    // Remembers the target and puts the form's material on the mask; the guide of that form, or none.
    GuideBase* Prepare(engine::RectTransform* target, GuideType guideType);

    engine::Ref<CircleGuide> circleGuide;
    engine::Ref<RectGuide> rectGuide;
    engine::Ref<engine::Image> mask;
    engine::Ref<engine::RectTransform> target;
};

}  // namespace Common
