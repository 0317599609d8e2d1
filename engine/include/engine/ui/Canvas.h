#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Watched.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, WorldSpace = 2 };

// The root of a UI tree. A screen-space overlay canvas covers the window and is scaled from the
// portrait reference resolution so that the whole reference area stays visible: it matches the
// width on windows taller than the reference shape and the height on wider ones. Its world space
// is then the screen in pixels. A world-space canvas sits in the scene and is seen through
// `worldCamera` (the main camera when unset).
class Canvas : public Behaviour, private TransformWatcher {
    ZORBEL_COMPONENT(Canvas)
public:
    Canvas() = default;
    Canvas(const Canvas& o);

    static constexpr Vector2 kReferenceResolution{1080, 1920};

    Watched<RenderMode> renderMode = RenderMode::ScreenSpaceOverlay;  // watched: the fit depends on it
    // Canvases draw in ascending order; among equals, in hierarchy order.
    int sortingOrder = 0;
    Ref<Camera> worldCamera;

    RectTransform* rectTransform() const;
    // The overlay scale for the current window (1 for world-space canvases).
    float scaleFactor() const { return scaleFactor_; }
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The camera events and drawing go through: none for an overlay canvas.
    const Camera* eventCamera() const;

    // Fits an overlay canvas to a window of this size in pixels.
    void FitScreen(Vector2 screenSize);
    static float ScaleFor(Vector2 screenSize);

protected:
    void EngineActivate(bool running) override;
    void EngineDestroy() override;

private:
    // Its rectangle, or one above it, moved: the interface module fits the canvases again.
    void OnWorldPoseChanged() override;
    bool watching_ = false;
    // What the last fit saw: the window, the rectangle's world version, the mode, and the epochs that
    // move when a canvas above may have come or gone. While they hold, the fit would change nothing.
    struct Fit {
        Vector2 screen;
        const RectTransform* rect = nullptr;
        std::uint64_t rectVersion = 0, looks = 0, hierarchy = 0;
        RenderMode mode = RenderMode::ScreenSpaceOverlay;
        bool operator==(const Fit&) const = default;
    };
    Fit FitNow(Vector2 screen) const;
    float scaleFactor_ = 1;
    Fit fitted_;
};

}  // namespace engine
