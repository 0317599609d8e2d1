#pragma once
#include <SDL.h>

#include <memory>
#include <unordered_map>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {

// The window backend: draws through an SDL renderer; textures are uploaded on first use and cached by
// id, uploaded again when their version changes, and dropped when unused for a while.
class SdlRenderer final : public Renderer {
  public:
    static std::unique_ptr<SdlRenderer> Open(const WindowOptions& options);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The picture's size: the window's drawable area, or with a kept aspect the part of it between the
    // bars.
    Vector2Int size() const override;
    // Where the picture lies in the drawable area (pixels from its top-left corner).
    RectInt content() const;
    // The same in the window's own coordinates, where pointer events come (a high-density display
    // draws more pixels than it has window units).
    RectInt WindowContent() const;
    void Present() override;
    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }

  protected:
    void ClearTarget(Color background) override;
    void DrawQuad(const Texture& texture, const RectInt& source, Vector2 center, Vector2 size, float angle,
                  Color tint) override;
    void DrawFill(const Rect& rect, Color color) override;
    void ApplyClip(const RectInt* clip) override;

  private:
    SdlRenderer() = default;
    Vector2Int OutputSize() const;
    struct Entry {
        SDL_Texture* texture = nullptr;
        std::uint64_t version = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    SDL_Texture* Upload(const Texture& t);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<std::uint64_t, Entry> cache_;
    std::uint64_t frame_ = 0;
    bool clipEmpty_ = false;
    Vector2Int aspect_{0, 0};  // (0, 0): the picture fills the window
    RectInt content_;          // as of the frame's start
};

}  // namespace engine
