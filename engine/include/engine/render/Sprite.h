#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

// A picture to draw: a texture, or a rectangle of one (pixels, bottom-left origin).
class Sprite {
  public:
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {});
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, RectInt rect,
                                          std::string name = {});

    // A sprite of the whole of a `width` x `height` picture that `make` paints when the picture is first
    // asked for (a run that never draws it never pays for it).
    static std::shared_ptr<Sprite> CreateDeferred(int width, int height, std::function<Texture()> make,
                                                  std::string name = {});

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const {
        if (made_) Make();
        return texture_;
    }
    RectInt rect() const { return rect_; }

  private:
    void Make() const;
    mutable std::shared_ptr<Texture> texture_;
    mutable std::function<Texture()> make_;
    std::shared_ptr<std::once_flag> made_;
    RectInt rect_;
    std::string name_;
};

// A sprite from a file: a PNG image, or a JSON shape description (see Shape.h). Failures are logged
// and answered with null.
std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path);

}  // namespace engine
