#pragma once
#include "MyCommon/Guide/GuideController.h"
#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Common {

// A sample of the guide: at start, a circle twice as large shrinks onto GuideShowRange in half a second.
class GuidePanelDemo : public engine::Behaviour {
    ZORBEL_COMPONENT(GuidePanelDemo)
  public:
    GuidePanelDemo() = default;
    GuidePanelDemo(const GuidePanelDemo& o) : engine::Behaviour(o), GuideShowRange(o.GuideShowRange) {}
    void OnCloned(const engine::CloneMap& map) override { map.Remap(GuideShowRange); }

    engine::Ref<engine::RectTransform> GuideShowRange;

  protected:
    void Start() override;

  private:
    engine::Ref<GuideController> guideController;
    engine::Ref<engine::Canvas> canvas;
};

}  // namespace Common
