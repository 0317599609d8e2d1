/*
 * Sizes a round hole from the corners that GuideBase stores and feeds its radius to the mask
 * material, either at once or shrinking a little each frame.
 */
#include "MyCommon/Guide/CircleGuide.h"

#include <cmath>

namespace Common {

void CircleGuide::Guide(engine::Canvas* canvas, engine::RectTransform* rect) {
    GuideBase::Guide(canvas, rect);
    const float halfWidth = (targetCorners[3].x - targetCorners[0].x) / 2;
    const float halfHeight = (targetCorners[1].y - targetCorners[0].y) / 2;
    // Half the diagonal: an element 60 wide and 80 high gives halves of 30 and 40, so r is 50.
    r = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
    if (material) material->SetFloat("_Slider", r);
}

void CircleGuide::Guide(engine::Canvas* canvas, engine::RectTransform* rect, float scale, float seconds) {
    Guide(canvas, rect);
    scaleR = r * scale;
    if (material) material->SetFloat("_Slider", scaleR);
    StartScaling(seconds);
    if (!isScaling && material) material->SetFloat("_Slider", r);
}

void CircleGuide::Update() {
    // Read before the base call, which clears the flag on the last frame; otherwise the final size
    // would never be written.
    const bool wasScaling = isScaling;
    GuideBase::Update();
    if (!wasScaling || !material) return;
    // The last frame lands on the final size, so the hole fits the element exactly.
    const float t = isScaling ? Progress() : 1.f;
    material->SetFloat("_Slider", scaleR + (r - scaleR) * t);
}

}  // namespace Common
