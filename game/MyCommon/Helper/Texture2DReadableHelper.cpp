/*
 * Builds new textures by moving or sampling pixels of existing ones. Requested float sizes pass
 * through Side before a texture is made, and raw pixel arrays pass through HoldsImage before they
 * are indexed. The cut-out and the flips move blocks between textures, while resampling and the
 * quarter turns fill a pixel list first and store it in one go.
 */
#include "MyCommon/Helper/Texture2DReadableHelper.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/Debug.h"

namespace Common {
namespace {
using engine::Color32;
using engine::Texture;

// A side in whole pixels: NaN and sizes below 0 give 0, sizes past the limit the limit.
int Side(double pixels) {
    if (!(pixels > 0)) return 0;
    // The limit is applied while the value is still a double, because converting one too large for
    // an int is undefined.
    return static_cast<int>(std::min(pixels, static_cast<double>(Texture2DReadableHelper::kMaxSide)));
}

// Guards the index arithmetic of the quarter turns. Negative sides are refused before the casts,
// which would turn them into huge numbers, and the product is taken in size_t so that large sides
// do not overflow an int. `what` names the calling operation in the log.
bool HoldsImage(const std::vector<Color32>& src, int srcW, int srcH, const char* what) {
    if (srcW >= 0 && srcH >= 0 &&
        src.size() == static_cast<std::size_t>(srcW) * static_cast<std::size_t>(srcH))
        return true;
    engine::Debug::LogError(std::string(what) + ": " + std::to_string(src.size()) + " pixels given for a " +
                            std::to_string(srcW) + "x" + std::to_string(srcH) + " image");
    return false;
}
}  // namespace

Texture Texture2DReadableHelper::CopyTex2D_IsReadable(const Texture& source) { return source.Copy(); }

Texture Texture2DReadableHelper::ScaleTextureCutOut(const Texture& originalTexture, int offsetX, int offsetY,
                                                    float originalWidth, float originalHeight) {
    // Rounded up, so a partly covered pixel is included: a width of 10.2 cuts out 11 columns.
    int w = Side(std::ceil(static_cast<double>(originalWidth)));
    int h = Side(std::ceil(static_cast<double>(originalHeight)));
    Texture out(w, h);
    // Whole-pixel offsets put every sample on a source pixel; the engine's block read repeats the edge
    // pixel past the source's border, as the bilinear weights would.
    if (out.width() > 0) out.SetPixels(originalTexture.GetPixels(offsetX, offsetY, w, h));
    return out;
}

Texture Texture2DReadableHelper::ScaleTexture(const Texture& source, float targetWidth, float targetHeight) {
    Texture out(Side(std::trunc(static_cast<double>(targetWidth))),
                Side(std::trunc(static_cast<double>(targetHeight))));
    // The sides are read back from the new texture, so the list built below has exactly the number
    // of pixels it holds.
    const int w = out.width(), h = out.height();
    std::vector<Color32> pixels;
    pixels.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Row by row from the bottom, the order SetPixels stores. With w = 4 the samples lie at 0,
    // 0.25, 0.5 and 0.75, so 1 is not reached; with a side of 0 the inner body does not run and
    // nothing is divided by 0.
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            pixels.push_back(
                Color32::FromColor(source.GetPixelBilinear(static_cast<float>(j) / static_cast<float>(w),
                                                           static_cast<float>(i) / static_cast<float>(h))));
    out.SetPixels(pixels);
    return out;
}

Texture Texture2DReadableHelper::HorizontalFlipTexture(const Texture& texture) {
    const int w = texture.width(), h = texture.height();
    Texture out(w, h);
    // Whole columns are moved, one pixel wide and h high: with w = 4, column 0 takes column 3 and
    // column 1 takes column 2. In an odd width the middle column keeps its place.
    for (int i = 0; i < w; ++i) out.SetPixels(i, 0, 1, h, texture.GetPixels(w - 1 - i, 0, 1, h));
    return out;
}

Texture Texture2DReadableHelper::VerticalFlipTexture(const Texture& texture) {
    const int w = texture.width(), h = texture.height();
    Texture out(w, h);
    // The same with whole rows: the bottom row, 0, takes the top one, h - 1.
    for (int i = 0; i < h; ++i) out.SetPixels(0, i, w, 1, texture.GetPixels(0, h - 1 - i, w, 1));
    return out;
}

Texture Texture2DReadableHelper::RotationLeft90(const std::vector<Color32>& src, int srcW, int srcH) {
    if (!HoldsImage(src, srcW, srcH, "RotationLeft90")) return Texture();
    std::vector<Color32> turned(src.size());
    const auto W = static_cast<std::size_t>(srcW), H = static_cast<std::size_t>(srcH);
    // i is the row and j the column of the result, whose rows are H long. In a 3x2 image the
    // bottom-left pixel, src[0], is read at i = 0, j = 1 and lands in turned[1], the bottom-right
    // corner of the 2x3 result.
    for (std::size_t i = 0; i < W; ++i)
        for (std::size_t j = 0; j < H; ++j) turned[i * H + j] = src[(H - 1 - j) * W + i];
    Texture out(srcH, srcW);
    out.SetPixels(turned);
    return out;
}

Texture Texture2DReadableHelper::RotationRight90(const std::vector<Color32>& src, int srcW, int srcH) {
    if (!HoldsImage(src, srcW, srcH, "RotationRight90")) return Texture();
    std::vector<Color32> turned(src.size());
    const auto W = static_cast<std::size_t>(srcW), H = static_cast<std::size_t>(srcH);
    // Here i and j walk the source instead, and the target index is computed. In a 3x2 image
    // src[0] goes to turned[(3 - 1) * 2 + 0] = turned[4], the top-left corner of the 2x3 result.
    for (std::size_t i = 0; i < H; ++i)
        for (std::size_t j = 0; j < W; ++j) turned[(W - 1 - j) * H + i] = src[i * W + j];
    Texture out(srcH, srcW);
    out.SetPixels(turned);
    return out;
}

}  // namespace Common
