#pragma once
#include "MyCommon/Guide/GuideBase.h"

namespace Common {

// A round hole through the element's corners: the radius is half its diagonal.
class CircleGuide : public GuideBase {
    ZORBEL_COMPONENT(CircleGuide)
  public:
    CircleGuide() = default;
    CircleGuide(const CircleGuide& o) : GuideBase(o) {}

    using GuideBase::Guide;
    void Guide(engine::Canvas* canvas, engine::RectTransform* target) override;
    void Guide(engine::Canvas* canvas, engine::RectTransform* target, float scale, float time) override;

    float radius() const { return r; }

  protected:
    void Update() override;

  private:
    float r = 0;
    float scaleR = 0;
};

}  // namespace Common
