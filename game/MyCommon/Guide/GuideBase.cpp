/*
 * Holds what the guide shapes share: finding the mask material, converting the target's corners to
 * canvas units, and timing the shrink. A derived Guide calls the base version first and then
 * derives its size from targetCorners. StartScaling arms the timer, and Update advances it until
 * the hole has its final size.
 */
#include "MyCommon/Guide/GuideBase.h"

#include <algorithm>

#include "engine/ui/Image.h"

namespace Common {

void GuideBase::Guide(engine::Canvas* canvas, engine::RectTransform* rect) {
    engine::Image* mask = GetComponent<engine::Image>();
    // Fetched on each call because the mask's material can be swapped between shapes.
    material = mask ? mask->material : nullptr;
    target = rect;
    if (!rect) return;
    std::array<engine::Vector3, 4> world = rect->GetWorldCorners();
    for (std::size_t i = 0; i < world.size(); ++i) {
        engine::Vector2 p = WorldToScreenPoints(canvas, world[i]);
        targetCorners[i] = {p.x, p.y, 0};
    }
    const engine::Vector3& c0 = targetCorners[0];
    const engine::Vector3& c1 = targetCorners[1];
    const engine::Vector3& c3 = targetCorners[3];
    // Midpoint of the left and right edges: 10 and 50 give 10 + 40 * 0.5 = 30.
    center.x = c0.x + (c3.x - c0.x) * 0.5f;
    center.y = c0.y + (c1.y - c0.y) * 0.5f;
    if (material) material->SetVector("_Center", {center.x, center.y, center.z, 0});
}

engine::Vector2 GuideBase::WorldToScreenPoints(const engine::Canvas* canvas, engine::Vector3 world) const {
    const engine::Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    engine::Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(cam, world);
    engine::Vector2 local;
    const engine::RectTransform* rect = canvas ? canvas->rectTransform() : nullptr;
    if (!rect) return screen;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, cam, local);
    return local;
}

void GuideBase::StartScaling(float seconds) {
    time = seconds;
    timer = 0;
    // A duration of 0 or less leaves the flag off, so Update never divides by it.
    isScaling = seconds > 0;
}

float GuideBase::Progress() const { return std::clamp(timer, 0.f, 1.f); }

void GuideBase::Update() {
    if (!isScaling) return;
    // The timer counts fractions of the duration, not seconds: with time at 0.5, a frame of 0.1
    // seconds adds 0.2.
    timer += engine::Time::deltaTime() / time;
    if (timer >= 1) {
        timer = 1;
        isScaling = false;
    }
}

}  // namespace Common
