/*
 * Cuts a rectangular hole by writing half the element's width and height to the mask material, at
 * once or shrinking frame by frame.
 */
#include "MyCommon/Guide/RectGuide.h"

namespace Common {

void RectGuide::Write(float halfWidth, float halfHeight) {
    if (!material) return;
    material->SetFloat("_SliderX", halfWidth);
    material->SetFloat("_SliderY", halfHeight);
}

void RectGuide::Guide(engine::Canvas* canvas, engine::RectTransform* rect) {
    GuideBase::Guide(canvas, rect);
    width = (targetCorners[3].x - targetCorners[0].x) * 0.5f;
    height = (targetCorners[1].y - targetCorners[0].y) * 0.5f;
    Write(width, height);
}

void RectGuide::Guide(engine::Canvas* canvas, engine::RectTransform* rect, float scale, float seconds) {
    Guide(canvas, rect);
    scalewidth = width * scale;
    scaleheight = height * scale;
    Write(scalewidth, scaleheight);
    StartScaling(seconds);
    if (!isScaling) Write(width, height);
}

void RectGuide::Update() {
    // The base call clears the flag on the last frame, so the earlier value is needed to get that
    // final write done.
    const bool wasScaling = isScaling;
    GuideBase::Update();
    if (!wasScaling) return;
    // The last frame lands on the final size, so the hole fits the element exactly.
    const float t = isScaling ? Progress() : 1.f;
    // Both sides use the same t and arrive together: a half width of 30 at scale 2 starts at 60
    // and stands at 45 when t is 0.5.
    Write(scalewidth + (width - scalewidth) * t, scaleheight + (height - scaleheight) * t);
}

}  // namespace Common
