#pragma once
#include <vector>

#include "engine/render/Texture.h"

namespace Common {

// New textures made from existing ones: a copy, a cut-out, a resampled copy, flips and quarter turns.
// Every operation returns a new texture and leaves its input untouched. Pixels run row by row from the
// bottom row up, as in the engine's textures.
class Texture2DReadableHelper {
  public:
    // The largest side a helper makes; a larger asked size is cut down to it.
    static constexpr int kMaxSide = 16384;

    static engine::Texture CopyTex2D_IsReadable(const engine::Texture& source);
    // The ceil(originalWidth) x ceil(originalHeight) rectangle of `originalTexture` from (offsetX, offsetY);
    // where it runs past the source's edge the edge pixels repeat.
    static engine::Texture ScaleTextureCutOut(const engine::Texture& originalTexture, int offsetX,
                                              int offsetY, float originalWidth, float originalHeight);
    // Resampled to the target size, each side truncated to whole pixels; each new pixel takes the
    // source's bilinear sample at its left and bottom edge. A side below 1 gives an empty texture.
    static engine::Texture ScaleTexture(const engine::Texture& source, float targetWidth, float targetHeight);
    static engine::Texture HorizontalFlipTexture(const engine::Texture& texture);
    static engine::Texture VerticalFlipTexture(const engine::Texture& texture);
    // A srcW x srcH image turned a quarter counter-clockwise (left) or clockwise (right), as a texture
    // srcH wide and srcW high. `src` must hold exactly srcW * srcH pixels: otherwise an error is logged
    // and the texture is empty.
    static engine::Texture RotationLeft90(const std::vector<engine::Color32>& src, int srcW, int srcH);
    static engine::Texture RotationRight90(const std::vector<engine::Color32>& src, int srcW, int srcH);
};

}  // namespace Common
