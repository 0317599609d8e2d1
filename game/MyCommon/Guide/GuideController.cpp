/*
 * Chooses the hole's shape and filters pointer presses on the mask. Awake collects the components,
 * Prepare sets the target and the material, and the chosen guide then computes the hole. The
 * stored target also decides which presses the mask catches.
 */
#include "MyCommon/Guide/GuideController.h"

#include <stdexcept>

namespace Common {

void GuideController::Awake() {
    mask = GetComponent<engine::Image>();
    if (!mask) throw std::runtime_error("mask初始化失败");
    if (!rectMat || !circleMat) throw std::runtime_error("材质未赋值");
    rectGuide = GetComponent<RectGuide>();
    circleGuide = GetComponent<CircleGuide>();
}

GuideBase* GuideController::Prepare(engine::RectTransform* rect, GuideType guideType) {
    target = rect;
    engine::Image* image = mask.get();
    switch (guideType) {
        case GuideType::Rect:
            // The material has to be on the image before the guide runs, since GuideBase::Guide
            // picks up whatever material the mask carries at that moment.
            if (image) image->material = rectMat;
            return rectGuide.get();
        case GuideType::Circle:
            if (image) image->material = circleMat;
            return circleGuide.get();
    }
    return nullptr;
}

void GuideController::Guide(engine::Canvas* canvas, engine::RectTransform* rect, GuideType guideType) {
    if (GuideBase* guide = Prepare(rect, guideType)) guide->Guide(canvas, rect);
}

void GuideController::Guide(engine::Canvas* canvas, engine::RectTransform* rect, GuideType guideType,
                            float scale, float time) {
    if (GuideBase* guide = Prepare(rect, guideType)) guide->Guide(canvas, rect, scale, time);
}

bool GuideController::IsRaycastLocationValid(engine::Vector2 sp, const engine::Camera*) {
    // True means the mask takes the press. Without a target it therefore takes them all, and with
    // one it lets go only of those inside the element's rectangle, even when the hole is round.
    const engine::RectTransform* rect = target.get();
    if (!rect) return true;
    return !engine::RectTransformUtility::RectangleContainsScreenPoint(rect, sp, nullptr);
}

}  // namespace Common
