#pragma once
#include <functional>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/math/Rect.h"
#include "engine/render/Renderer.h"

namespace engine {

class Camera;
class SpriteRenderer;

// The engine's drawing: after LateUpdate it updates the renderers' visibility; in the render phase it
// clears the target to the main camera's background, draws every running sprite renderer through the
// main camera, runs the draw hooks by their order and presents. Until a renderer is set it draws into
// a 540 x 960 null renderer.
class RenderModule final : public System {
  public:
    using DrawHook = std::function<void(Renderer&)>;

    RenderModule();
    ~RenderModule() override;

    // Late in each phase: visibility after tweens and particles have moved things.
    int order() const override { return 1000; }
    void LateFrame() override { UpdateVisibility(); }
    void Render() override;

    void SetRenderer(std::unique_ptr<Renderer> renderer);
    Renderer& renderer() { return *renderer_; }
    // Off: the render phase draws nothing (visibility still updates, captures still draw). For runs that
    // nobody watches, where the frame walk would cost most of the time.
    void SetDrawFrames(bool on) { drawFrames_ = on; }
    bool drawFrames() const { return drawFrames_; }
    // The size of the target being drawn (during a capture, the capture's), else the renderer's.
    Vector2Int targetSize() const;

    // Hooks draw after the sprites, smaller order first (equal orders in the order they were added),
    // each behind the exception barrier. Answers an id for RemoveDrawHook.
    int AddDrawHook(int order, DrawHook hook);
    void RemoveDrawHook(int id);

    // One frame of the current scene into `target` (clear, sprites, hooks), without presenting.
    void DrawFrame(Renderer& target);
    // The current scene drawn offscreen with the software renderer.
    Texture Capture(int width, int height);

    void UpdateVisibility();
    const std::vector<Camera*>& cameras() const { return cameras_; }

    // Called by cameras and sprite renderers as they start and stop running.
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    void AddRenderer(SpriteRenderer* r);
    void RemoveRenderer(SpriteRenderer* r);
    // A running renderer moved or changed what its visibility depends on. Between checks it is tested
    // against the last check's views at once, and left for the next check only when its answer would
    // change; during a check it is tested there (in its place, when the check has yet to reach it).
    void MarkForCheck(SpriteRenderer* r);

    // Where the effects module's particles draw among the hooks: over the sprites, under the interface.
    static constexpr int kParticleDrawOrder = 100;
    // Floating texts (earnings, damage) draw over the particles.
    static constexpr int kFloatingTextDrawOrder = 200;

  private:
    struct Hook {
        int id;
        int order;
        DrawHook fn;
    };
    std::unique_ptr<Renderer> renderer_;
    Renderer* drawing_ = nullptr;
    bool drawFrames_ = true;
    std::vector<Camera*> cameras_;
    std::vector<SpriteRenderer*> renderers_;
    // The visibility pass: the cameras' views now and at the last pass, the renderers marked for the
    // next pass, and the ones the pass under way walks (in registration order) with where it is.
    // Kept between frames so the pass allocates nothing.
    std::vector<Rect> views_, lastViews_;
    std::vector<SpriteRenderer*> marked_, walk_;
    std::size_t walkAt_ = 0;
    // Renderers registered after the pass began (order above this) wait for the next one.
    std::uint64_t walkLastOrder_ = 0;
    std::uint64_t walkOrder_ = 0;  // that of the renderer being tested
    std::uint64_t nextOrder_ = 0;
    bool walking_ = false;
    std::vector<Hook> hooks_;
    int nextHook_ = 1;
};

}  // namespace engine
