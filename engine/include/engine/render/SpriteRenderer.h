#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Sprite.h"

namespace engine {

class RenderModule;
class SpriteRenderer;

namespace detail {
void VisibilityInputChanged(SpriteRenderer* owner);
}  // namespace detail

// A field of a sprite renderer that its visibility depends on. It reads as its value; assigning a new
// whole value (or `reset`) puts the renderer on the list the next visibility check tests.
template <class T>
class VisibilityInput : public T {
  public:
    VisibilityInput(SpriteRenderer* owner, T value) : T(std::move(value)), owner_(owner) {}
    VisibilityInput(const VisibilityInput&) = default;
    VisibilityInput& operator=(const T& value) {
        if (!(static_cast<const T&>(*this) == value)) {
            T::operator=(value);
            detail::VisibilityInputChanged(owner_);
        }
        return *this;
    }
    VisibilityInput& operator=(const VisibilityInput& o) { return *this = static_cast<const T&>(o); }
    void reset() { *this = T(); }

  private:
    SpriteRenderer* owner_;
};

// Draws a sprite at its object's position, rotation and scale, `size` world units across before
// scaling, tinted by `color`. Drawn by `sortingOrder`, then in hierarchy order (later covers earlier).
// Its visibility to the cameras is checked once a frame after LateUpdate, for the renderers that moved,
// started running or changed sprite or size since the last check (all of them when a camera's view
// changed); changes reach the object's running behaviours as OnBecameVisible / OnBecameInvisible.
// Deactivating the object, disabling the renderer or destroying it ends its visibility at once.
class SpriteRenderer final : public Component, private TransformWatcher {
    ZORBEL_COMPONENT(SpriteRenderer)
  public:
    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer& o);

    VisibilityInput<std::shared_ptr<Sprite>> sprite{this, nullptr};
    Color color = Color::white();
    VisibilityInput<Vector2> size{this, {1, 1}};
    int sortingOrder = 0;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool enabledSelf() const override { return enabled_; }

    // Seen by at least one camera at the last check.
    bool isVisible() const { return visible_; }
    // The drawn quad's axis-aligned bounds in world space.
    Rect bounds() const;
    // Whether bounds() overlaps any of `views`.
    bool OverlapsAny(const std::vector<Rect>& views) const;
    // Whether it has a sprite and that overlaps any of `views`.
    bool SeenBy(const std::vector<Rect>& views) const { return sprite && OverlapsAny(views); }
    // The positions, around the present one, at which OverlapsAny(views) finds the sprite well inside
    // one of `views` however it is turned; none if it is not that far inside any. Asked right after
    // OverlapsAny(views), whose half diagonal it uses.
    std::optional<Rect> QuietBox(const std::vector<Rect>& views) const;

  protected:
    void EngineActivate(bool running) override;
    void EngineDestroy() override;

  private:
    friend class RenderModule;
    friend void detail::VisibilityInputChanged(SpriteRenderer* owner);
    void OnWorldPoseChanged() override;
    // Onto the render module's list for the next check (while it is registered there).
    void MarkForCheck();
    // Records the change and tells the object's behaviours: the running ones, or on the way out
    // (deactivation, disabling, destruction) every enabled, awake one, which may be switching off too.
    void SetVisible(bool visible, bool runningOnly);
    bool enabled_ = true;
    bool visible_ = false;
    // Where it is registered (null while not running), and its place on that module's check list.
    RenderModule* module_ = nullptr;
    bool queued_ = false;
    // Registration order: the check tests renderers in it, as they were registered.
    std::uint64_t order_ = 0;
    // The half diagonal OverlapsAny last worked out, and the size and scale it was for: a moving
    // sprite keeps both, so each test after its first needs no square root. (At first a size of -1
    // at scale 0, whose half diagonal is indeed the 0 held.)
    mutable Vector2 reachSize_{-1, -1};
    mutable Vector3 reachScale_{};
    mutable float reach_ = 0;
};

}  // namespace engine
