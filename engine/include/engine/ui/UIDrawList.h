#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Graphic;
class Sprite;

// One thing to draw, in screen pixels (origin bottom-left, y up). The quad's corners run
// bottom-left, top-left, top-right, bottom-right of what is drawn.
struct UIDrawCommand {
    enum class Kind { Solid, Sprite, Bitmap, CircleHole, RectHole };
    Kind kind = Kind::Solid;
    const Graphic* source = nullptr;
    Vector2 corners[4];
    Color color = Color::white();
    bool clipped = false;
    Rect clip;  // screen pixels
    // Sprite: the part of the sprite to show, as fractions of its texture (y up).
    std::shared_ptr<Sprite> sprite;
    Rect uv{0, 0, 1, 1};
    std::shared_ptr<const UIBitmap> bitmap;
    // Holes: centre, radius or half sizes, in screen pixels.
    Vector2 holeCenter;
    float holeRadius = 0;
    Vector2 holeHalfSize;
};

using UIDrawList = std::vector<UIDrawCommand>;

}  // namespace engine
