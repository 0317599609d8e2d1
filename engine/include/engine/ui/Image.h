#pragma once
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// A sprite (or a plain colour when none) stretched over the rectangle. Sliced images keep their
// borders (left, bottom, right, top, in the image's local units) unstretched and stretch the middle.
// Filled images show only the part `fillAmount` of their width (left to right).
class Image : public Graphic {
    ZORBEL_COMPONENT(Image)
public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 3 };

    Image() = default;
    Image(const Image& o)
        : Graphic(o), sprite(o.sprite), type(o.type), border(o.border), fillAmount(o.fillAmount) {}

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    // Slice borders: left, bottom, right, top as pixels of the sprite's texture, drawn at one
    // local unit per pixel (shrunk when the rectangle is smaller than the borders).
    Vector4 border;
    float fillAmount = 1;

    void Populate(UIDrawList& out, const UIDrawState& state) const override;
};

}  // namespace engine
