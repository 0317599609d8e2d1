#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

// One 8-bit RGBA pixel (straight, not premultiplied, alpha).
struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color32&) const = default;
    // Channels clamped to 0..1, then rounded to the nearest byte.
    static Color32 FromColor(Color c);
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }
};
std::ostream& operator<<(std::ostream& o, Color32 c);

// A readable, writable RGBA8 image kept in memory. Pixels run row by row from the bottom row up,
// each row left to right: pixel (x, y) is entry y * width + x, the same orientation as screen space.
// Renderers upload it and cache the upload by id(); every change bumps version() so they refresh.
class Texture {
  public:
    Texture();
    Texture(int width, int height, Color32 fill = {});
    Texture(const Texture& other);  // a copy is a new texture with its own id
    Texture(Texture&& other) noexcept;
    Texture& operator=(const Texture& other);
    Texture& operator=(Texture&& other) noexcept;
    ~Texture() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    const Color32* data() const { return pixels_.data(); }

    // Reads outside the image give its nearest edge pixel; writes outside it are dropped.
    Color32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color32 c);
    // Bilinear sample at normalised coordinates (0..1 over the whole image, pixel centres at
    // (x + 0.5) / width), clamped to the edges.
    Color GetPixelBilinear(float u, float v) const;

    std::vector<Color32> GetPixels() const { return pixels_; }
    // The block's pixels in the same bottom-up order; the part outside the image reads as its edge.
    std::vector<Color32> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    // The array must hold exactly the pixels it replaces; otherwise nothing changes and an error is logged.
    bool SetPixels(const std::vector<Color32>& pixels);
    bool SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color32>& pixels);
    void Fill(Color32 c);

    Texture Copy() const { return *this; }
    // Resampled to the new size with bilinear filtering; a size below 1 gives an empty texture.
    Texture Scale(int newWidth, int newHeight) const;
    // Draws `src` with its bottom-left corner at (x, y), blended by alpha ("over") or copied as it is;
    // the part outside this texture is cut off.
    void Blit(const Texture& src, int x, int y, bool blend = true);

    // PNG files through SDL_image; failures are logged and answered with false / nothing.
    bool SavePNG(const std::string& path) const;
    static std::optional<Texture> LoadPNG(const std::string& path);
    // A PNG or JPEG held in memory (a download, say); logged and empty when it is not a picture.
    static std::optional<Texture> DecodeImage(const std::string& bytes);

  private:
    friend class SoftwareRenderer;  // draws straight into the pixels
    void Touch() { ++version_; }
    int width_ = 0, height_ = 0;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    std::vector<Color32> pixels_;
};

// Straight-alpha "over": src drawn on dst.
Color32 BlendOver(Color32 dst, Color src);

}  // namespace engine
