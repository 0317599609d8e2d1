#pragma once
#include <memory>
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

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    RectInt rect() const { return rect_; }

  private:
    std::shared_ptr<Texture> texture_;
    RectInt rect_;
    std::string name_;
};

// A sprite from a file: a PNG image, or a JSON shape description (see Shape.h). Failures are logged
// and answered with null.
std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path);

}  // namespace engine
