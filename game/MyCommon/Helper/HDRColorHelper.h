#pragma once
#include <cstdint>

#include "engine/render/Texture.h"

namespace Common {

// High-dynamic-range colours: scaling by a power-of-two intensity, and splitting a colour into an
// 8-bit base colour and an exposure that SetHDRColorIntensity turns back into the colour.
class HDRColorHelper {
  public:
    // `c` times 2 to the power of `intensity` (clamped to -10..10), alpha included.
    static engine::Color SetHDRColorIntensity(float intensity, engine::Color c);
    // Over-exposed (a channel above 1) and very dark colours get their largest channel scaled to 191,
    // the rest of the range given by `exposure`; others keep their bytes and exposure 0. Negative and
    // NaN channels count as 0: there is no negative light.
    static void DecomposeHdrColor(engine::Color linearColorHdr, engine::Color32& baseLinearColor,
                                  float& exposure);

  private:
    static constexpr std::uint8_t k_MaxByteForOverexposedColor = 191;
};

}  // namespace Common
