#pragma once
#include <cstdint>

#include "MyCommon/Guide/GuideController.h"
#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

// One step of the tutorial: a full-screen mask whose hole lands on a real control each time the step
// shows. The control is an interface rectangle, or an object of the board seen through the main camera
// (a rectangle of worldSize around it, kept by a placeholder rectangle under the mask).
class GuideFocus : public engine::Behaviour {
    ZORBEL_COMPONENT(GuideFocus)
  public:
    GuideFocus() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&GuideFocus::target, &GuideFocus::worldTarget, &GuideFocus::worldSize,
                              &GuideFocus::guideType, &GuideFocus::scale, &GuideFocus::time);
    }
    GuideFocus(const GuideFocus& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    engine::Ref<engine::RectTransform> target;
    engine::Ref<engine::Transform> worldTarget;
    engine::Vector2 worldSize{1, 1};
    Common::GuideType guideType = Common::GuideType::Rect;
    // The hole starts this many times larger and comes down onto the control over `time` seconds.
    float scale = 2;
    float time = 0.4f;

    // Points the hole at the control now, the hole shrinking onto it.
    void Focus();
    // The rectangle the hole is cut around: the control, or the placeholder over the board object.
    engine::RectTransform* focused() const;

  protected:
    // Each time the step shows the hole comes down onto the control anew; it follows the control when
    // the window is resized or the control moves. Measured after the frame's layout, so a step shown
    // while the scene is still being built points at where the control ends up.
    void OnEnable() override { pending_ = true; }
    void LateUpdate() override;

  private:
    engine::RectTransform* PlaceOverWorldTarget();
    // The control's screen corners, or false when there is nothing to point at.
    bool ScreenRect(engine::Vector2 out[2]);
    void Point(bool animated);

    // What the control's screen rectangle was last worked out from: while it holds, the rectangle is
    // the same and the frame has nothing to do.
    struct Source {
        const engine::Transform* control = nullptr;
        std::uint64_t controlVersion = 0;
        const engine::Camera* camera = nullptr;
        std::uint64_t cameraVersion = 0;
        float cameraSize = 0;
        int width = 0, height = 0;
        engine::Vector2 worldSize{};
        bool operator==(const Source&) const = default;
    };
    Source SourceNow() const;

    bool pending_ = false;
    Source measured_;
    engine::Vector2 lastRect_[2];
    engine::Ref<engine::RectTransform> placeholder;
};
