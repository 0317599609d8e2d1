/*
 * Looks up the canvas among its parents and the controller on its own object, then starts one
 * shrinking circle guide.
 */
#include "MyCommon/Guide/GuidePanelDemo.h"

namespace Common {

void GuidePanelDemo::Start() {
    canvas = GetComponentInParent<engine::Canvas>();
    guideController = GetComponent<GuideController>();
    if (GuideController* guide = guideController.get())
        guide->Guide(canvas.get(), GuideShowRange.get(), GuideType::Circle, 2, 0.5f);
}

}  // namespace Common
