/*
 * Declares the guide that keeps a half width and a half height, and interpolates both from an
 * enlarged start.
 */
#pragma once
#include "MyCommon/Guide/GuideBase.h"

namespace Common {

// A rectangular hole the size of the element.
class RectGuide : public GuideBase {
    ZORBEL_COMPONENT(RectGuide)
  public:
    RectGuide() = default;
    // Copies no sizes, so a clone starts with zeros until its own Guide call.
    RectGuide(const RectGuide& o) : GuideBase(o) {}

    using GuideBase::Guide;
    void Guide(engine::Canvas* canvas, engine::RectTransform* target) override;
    void Guide(engine::Canvas* canvas, engine::RectTransform* target, float scale, float time) override;

    float halfWidth() const { return width; }
    float halfHeight() const { return height; }

  protected:
    void Update() override;

    // Half the element's width despite the name, in canvas units.
    float width = 0;
    float height = 0;

  private:
    void Write(float halfWidth, float halfHeight);

    float scalewidth = 0;
    float scaleheight = 0;
};

}  // namespace Common
