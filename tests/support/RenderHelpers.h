#pragma once
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/ScratchFolder.h"

namespace test {

// A sprite of one flat colour (4 x 4 texels, so bilinear sampling stays exact).
inline std::shared_ptr<engine::Sprite> SolidSprite(engine::Color32 c = {255, 255, 255, 255}) {
    return engine::Sprite::Create(std::make_shared<engine::Texture>(4, 4, c));
}

// The smallest rectangle holding every pixel for which `keep` answers true (empty when none does).
template <class F>
engine::RectInt BoundingBox(const engine::Texture& t, F&& keep) {
    int x0 = t.width(), y0 = t.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (keep(t.GetPixel(x, y))) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A pixel by screen position, y counted down from the top as on the screen (the texture counts up).
inline engine::Color32 At(const engine::Texture& t, int x, int y) {
    return t.GetPixel(x, t.height() - 1 - y);
}

// Counts the pixels within `tolerance` of `c` inside a rectangle of the shot (screen positions).
inline int CountNear(const engine::Texture& t, engine::Color32 c, int x0, int y0, int x1, int y1,
                     int tolerance = 24) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            engine::Color32 p = At(t, x, y);
            if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                std::abs(p.b - c.b) <= tolerance)
                ++n;
        }
    return n;
}

}  // namespace test
