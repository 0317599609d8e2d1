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
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() { return engine::Fields(&GuidePanelDemo::GuideShowRange); }
    GuidePanelDemo(const GuidePanelDemo& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    engine::Ref<engine::RectTransform> GuideShowRange;

  protected:
    void Start() override;

  private:
    engine::Ref<GuideController> guideController;
    engine::Ref<engine::Canvas> canvas;
};

}  // namespace Common
