#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

namespace engine {

// Draws a sprite at its object's position, rotation and scale, `size` world units across before
// scaling, tinted by `color`. Drawn by `sortingOrder`, then in hierarchy order (later covers earlier).
// Its visibility to the cameras is checked once a frame after LateUpdate; changes reach the object's
// running behaviours as OnBecameVisible / OnBecameInvisible. Deactivating the object, disabling the
// renderer or destroying it ends its visibility at once.
class SpriteRenderer final : public Component {
    ZORBEL_COMPONENT(SpriteRenderer)
  public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& o);

    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    Vector2 size{1, 1};
    int sortingOrder = 0;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool enabledSelf() const override { return enabled_; }

    // Seen by at least one camera at the last check.
    bool isVisible() const { return visible_; }
    // The drawn quad's axis-aligned bounds in world space.
    Rect bounds() const;

  protected:
    void EngineActivate(bool running) override;
    void EngineDestroy() override;

  private:
    friend class RenderModule;
    // Records the change and tells the object's behaviours: the running ones, or on the way out
    // (deactivation, disabling, destruction) every enabled, awake one, which may be switching off too.
    void SetVisible(bool visible, bool runningOnly);
    bool enabled_ = true;
    bool visible_ = false;
    bool registered_ = false;
    // What the last visibility test saw; the test runs again only when one of them changes.
    bool tested_ = false;
    bool testedWithSprite_ = false;
    std::uint64_t testedWorldVersion_ = 0;
    Vector2 testedSize_{};
};

}  // namespace engine
