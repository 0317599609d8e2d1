#pragma once
#include <memory>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

class Sprite;

// Where a primitive's coordinates live: world units through the current view, or screen pixels
// (origin bottom-left, y up).
enum class Space { World, Screen };

// How world units map to the target: the world point at `center` lands in the middle of the target,
// one unit covering `pixelsPerUnit` pixels.
struct View {
    Vector2 center{};
    float pixelsPerUnit = 100;
};

// A drawing target. Backends implement the screen-space primitives; the world-space conversion and
// the clip stack live here so that every backend treats them alike.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // The target's size in pixels (a window's may change between frames).
    virtual Vector2Int size() const = 0;
    // Starts a frame: clears the target and the clip stack.
    void BeginFrame(Color background);
    // Shows the frame (a window flips; an offscreen target keeps its pixels).
    virtual void Present() {}

    void SetView(const View& v) { view_ = v; }
    const View& view() const { return view_; }
    Vector2 WorldToScreen(Vector2 world) const;

    // A textured quad centred at `center`, `size` across (a negative side mirrors), turned `angle`
    // degrees counter-clockwise, its texels multiplied by `tint`. `source` picks a rectangle of the
    // texture (pixels, bottom-left origin); null takes it whole.
    void DrawTexture(const Texture& texture, const RectInt* source, Vector2 center, Vector2 size, float angle,
                     Color tint, Space space = Space::World);
    void DrawSprite(const Sprite& sprite, Vector2 center, Vector2 size, float angle, Color tint,
                    Space space = Space::World);
    void FillRect(const Rect& rect, Color color, Space space = Space::Screen);

    // Clipping in screen pixels; a pushed rectangle is cut to the one below it.
    void PushClip(const RectInt& screenRect);
    void PopClip();
    const RectInt* clip() const { return clips_.empty() ? nullptr : &clips_.back(); }

  protected:
    virtual void ClearTarget(Color background) = 0;
    // Screen space: centre and size in pixels.
    virtual void DrawQuad(const Texture& texture, const RectInt& source, Vector2 center, Vector2 size,
                          float angle, Color tint) = 0;
    virtual void DrawFill(const Rect& rect, Color color) = 0;
    // The clip now in force (null: the whole target).
    virtual void ApplyClip(const RectInt* clip) = 0;

  private:
    View view_;
    std::vector<RectInt> clips_;
};

// Draws into a texture in memory: alpha blending, rotation, scale, bilinear sampling. Used for
// screenshots, tests and anywhere no display exists.
class SoftwareRenderer final : public Renderer {
  public:
    SoftwareRenderer(int width, int height);
    Vector2Int size() const override { return {target_.width(), target_.height()}; }
    const Texture& target() const { return target_; }
    bool SavePNG(const std::string& path) const { return target_.SavePNG(path); }

  protected:
    void ClearTarget(Color background) override;
    void DrawQuad(const Texture& texture, const RectInt& source, Vector2 center, Vector2 size, float angle,
                  Color tint) override;
    void DrawFill(const Rect& rect, Color color) override;
    void ApplyClip(const RectInt* clip) override;

  private:
    RectInt Bounds() const;
    Texture target_;
    RectInt clip_;
};

// Draws nothing and keeps a count, for runs where no one looks (headless play, benchmarks).
class NullRenderer final : public Renderer {
  public:
    NullRenderer(int width, int height) : size_{width, height} {}
    Vector2Int size() const override { return size_; }
    int quadCount() const { return quads_; }  // quads of the current frame

  protected:
    void ClearTarget(Color) override { quads_ = 0; }
    void DrawQuad(const Texture&, const RectInt&, Vector2, Vector2, float, Color) override { ++quads_; }
    void DrawFill(const Rect&, Color) override {}
    void ApplyClip(const RectInt*) override {}

  private:
    Vector2Int size_;
    int quads_ = 0;
};

}  // namespace engine
