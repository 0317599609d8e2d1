#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace engine {

// An orthographic camera looking down the z axis from its transform's position (its rotation is not
// used). `orthographicSize` is half the view's height in world units; the width follows the render
// target's aspect. Screen space is in pixels of the target, origin bottom-left, y up.
class Camera final : public Component {
    ZORBEL_COMPONENT(Camera)
  public:
    Camera() = default;
    Camera(const Camera& o);

    float orthographicSize = 5;
    Color backgroundColor{0.192f, 0.302f, 0.475f, 1};

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool enabledSelf() const override { return enabled_; }

    // The first running camera tagged "MainCamera", else the first running camera (in the order they
    // started running), else null.
    static Camera* main();
    // Every running camera, in the order they started running.
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // z: the screen point's z is its distance in front of the camera, and back.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The part of the world the camera sees.
    Rect viewRect() const;
    View view() const;

  protected:
    void EngineActivate(bool running) override;
    void EngineDestroy() override;

  private:
    bool enabled_ = true;
    bool registered_ = false;
};

}  // namespace engine
