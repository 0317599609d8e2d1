/*
 * Holds RGBA pixels in memory, bottom row first, and offers pixel access, scaling, blitting and
 * PNG reading and writing through SDL. Each texture takes its id_ from a shared atomic counter,
 * while changes to the content end in Touch(). An empty texture has both sides 0 and no pixels,
 * and the methods test for that before indexing. Loading goes through PicturesReadable, then the
 * decoder, then FromSurface, which flips the rows and frees the surfaces.
 */
#include "engine/render/Texture.h"

#include "app/SdlLibraries.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/log/Debug.h"

namespace engine {
static_assert(sizeof(Color32) == 4, "pixels are copied as RGBA bytes");
namespace {
// Relaxed order is enough, since ids need only be unique and guard no other data.
std::atomic<std::uint64_t> nextId{1};
std::uint64_t NewId() { return nextId.fetch_add(1, std::memory_order_relaxed); }
// Round half up; std::lround costs too much in the per-pixel loops.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f); }
}  // namespace

// Channels outside 0 to 1 are clamped. 0.5 gives 127.5, plus 0.5 is 128.
Color32 Color32::FromColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

std::ostream& operator<<(std::ostream& o, Color32 c) {
    return o << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

// Colors are not premultiplied, so the weighted sum is divided by the resulting alpha. Red at
// alpha 0.5 over opaque blue gives outA 1 and (128, 0, 128, 255). Over a fully transparent dst, k
// is 0 and the source color comes through unchanged.
Color32 BlendOver(Color32 dst, Color src) {
    float sa = Mathf::Clamp01(src.a);
    if (sa >= 1.f) return Color32::FromColor(src);
    // Past this point sa is above 0, so outA is too and the division below cannot be by zero.
    if (sa <= 0.f) return dst;
    float da = dst.a / 255.f;
    float outA = sa + da * (1.f - sa);
    float k = da * (1.f - sa);
    auto ch = [&](float s, std::uint8_t d) { return (s * sa + (d / 255.f) * k) / outA; };
    return Color32::FromColor({ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), outA});
}

Texture::Texture() : id_(NewId()) {}

Texture::Texture(int width, int height, Color32 fill)
    : width_(std::max(0, width)), height_(std::max(0, height)), id_(NewId()) {
    // One zero side zeroes both, so 5x0 becomes 0x0 and the size agrees with the empty pixel list.
    if (width_ == 0 || height_ == 0) width_ = height_ = 0;
    // Widening before the multiplication keeps large sizes from overflowing int.
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

// A copy is a separate texture, so it gets its own id and does not take version_ along.
Texture::Texture(const Texture& o) : width_(o.width_), height_(o.height_), id_(NewId()), pixels_(o.pixels_) {}

// The moved texture keeps its id and version, since the same pixels live on in it. The source
// becomes empty and gets a new id, so the two never share one.
Texture::Texture(Texture&& o) noexcept
    : width_(o.width_), height_(o.height_), id_(o.id_), version_(o.version_), pixels_(std::move(o.pixels_)) {
    o.width_ = o.height_ = 0;
    o.pixels_.clear();
    o.id_ = NewId();
}

// Assignment replaces the content but keeps this texture's own id_; Touch() records the change.
Texture& Texture::operator=(const Texture& o) {
    if (this == &o) return *this;
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = o.pixels_;
    Touch();
    return *this;
}

Texture& Texture::operator=(Texture&& o) noexcept {
    if (this == &o) return *this;
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = std::move(o.pixels_);
    o.width_ = o.height_ = 0;
    // A moved-from vector has unspecified content, so it is cleared to match the zero size.
    o.pixels_.clear();
    o.Touch();
    Touch();
    return *this;
}

Color32 Texture::GetPixel(int x, int y) const {
    // This must come before the clamps, because std::clamp with an upper bound of -1 below 0 is
    // undefined.
    if (pixels_.empty()) return {};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

// Writes outside the texture are dropped, whereas GetPixel clamps to the nearest edge.
void Texture::SetPixel(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
    Touch();
}

Color Texture::GetPixelBilinear(float u, float v) const {
    if (pixels_.empty()) return Color::clear();
    // Pixel centers sit at half positions, hence the 0.5. With width 4 and u 0.5, fx is 1.5, so
    // pixels 1 and 2 mix evenly.
    float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
    float x0f = std::floor(fx), y0f = std::floor(fy);
    float tx = fx - x0f, ty = fy - y0f;
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    // Neighbors may lie outside: at u 0, x0 is -1 and GetPixel clamps it to column 0, so edges do
    // not fade.
    Color a = GetPixel(x0, y0).ToColor(), b = GetPixel(x0 + 1, y0).ToColor();
    Color c = GetPixel(x0, y0 + 1).ToColor(), d = GetPixel(x0 + 1, y0 + 1).ToColor();
    auto mix = [&](float p, float q, float r, float s) {
        return (p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
            mix(a.a, b.a, c.a, d.a)};
}

// Parts of the block outside the texture repeat the edge pixels, so a nonempty texture with w 2
// and x -1 gives column 0 twice. The result has w * h entries, row by row.
std::vector<Color32> Texture::GetPixels(int x, int y, int w, int h) const {
    std::vector<Color32> out;
    if (w <= 0 || h <= 0) return out;
    out.reserve(static_cast<std::size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.push_back(GetPixel(x + i, y + j));
    return out;
}

// The count must match exactly; on a mismatch the pixels stay as they were.
bool Texture::SetPixels(const std::vector<Color32>& pixels) {
    if (pixels.size() != pixels_.size()) {
        Debug::LogError("Texture.SetPixels: " + std::to_string(pixels.size()) + " pixels given for a " +
                        std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    pixels_ = pixels;
    Touch();
    return true;
}

bool Texture::SetPixels(int x, int y, int w, int h, const std::vector<Color32>& pixels) {
    // Negative sizes are refused first, since as size_t they would turn into huge numbers.
    if (w < 0 || h < 0 || pixels.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {
        Debug::LogError("Texture.SetPixels: " + std::to_string(pixels.size()) + " pixels given for a " +
                        std::to_string(w) + "x" + std::to_string(h) + " block");
        return false;
    }
    // Rows and columns outside are skipped, but j and i still count within the given block, so
    // cropping does not shift the rest.
    for (int j = 0; j < h; ++j) {
        int ty = y + j;
        if (ty < 0 || ty >= height_) continue;
        for (int i = 0; i < w; ++i) {
            int tx = x + i;
            if (tx < 0 || tx >= width_) continue;
            pixels_[static_cast<std::size_t>(ty) * width_ + tx] = pixels[static_cast<std::size_t>(j) * w + i];
        }
    }
    Touch();
    return true;
}

void Texture::Fill(Color32 c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
    Touch();
}

Texture Texture::Scale(int newWidth, int newHeight) const {
    if (newWidth < 1 || newHeight < 1) return Texture();
    Texture out(newWidth, newHeight);
    // Samples are taken at the centers of the new pixels. From width 4 to 2, x 0 gives u 0.25 and
    // fx 0.5, the average of columns 0 and 1.
    for (int y = 0; y < newHeight; ++y)
        for (int x = 0; x < newWidth; ++x)
            out.pixels_[static_cast<std::size_t>(y) * newWidth + x] = Color32::FromColor(GetPixelBilinear(
                (x + 0.5f) / static_cast<float>(newWidth), (y + 0.5f) / static_cast<float>(newHeight)));
    return out;
}

void Texture::Blit(const Texture& src, int x, int y, bool blend) {
    // x and y may be negative. A 4x4 source at x -1 starts at target column 0 and reads source
    // column 1, because tx - x is 1.
    RectInt area = RectInt::Intersect({x, y, src.width_, src.height_}, {0, 0, width_, height_});
    if (area.empty()) return;
    // Copy first when drawing a texture onto itself.
    const std::vector<Color32> own = (&src == this) ? pixels_ : std::vector<Color32>{};
    const Color32* from = (&src == this) ? own.data() : src.pixels_.data();
    for (int ty = area.y; ty < area.yMax(); ++ty)
        for (int tx = area.x; tx < area.xMax(); ++tx) {
            Color32 s = from[static_cast<std::size_t>(ty - y) * src.width_ + (tx - x)];
            Color32& d = pixels_[static_cast<std::size_t>(ty) * width_ + tx];
            d = blend ? BlendOver(d, s.ToColor()) : s;
        }
    Touch();
}

bool Texture::SavePNG(const std::string& path) const {
    if (pixels_.empty()) {
        Debug::LogError("Texture.SavePNG: the texture is empty, nothing written to " + path);
        return false;
    }
    std::string missing;
    if (!LoadImg(&missing)) {
        Debug::LogError("Texture.SavePNG: " + missing + ", nothing written to " + path);
        return false;
    }
    // RGBA32 names the byte order in memory, whatever the machine's endianness, so rows can be
    // copied as they are.
    SDL_Surface* s = Sdl().CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        Debug::LogError(std::string("Texture.SavePNG: ") + Sdl().GetError());
        return false;
    }
    // PNG rows run from the top down.
    for (int y = 0; y < height_; ++y)
        std::memcpy(
            static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(height_ - 1 - y) * s->pitch,
            &pixels_[static_cast<std::size_t>(y) * width_], static_cast<std::size_t>(width_) * 4);
    // The error text is read before the surface is freed, and the surface is freed whether or not
    // the write worked.
    bool ok = Img().SavePNG(s, path.c_str()) == 0;
    if (!ok) Debug::LogError("Texture.SavePNG: cannot write " + path + ": " + SdlError());
    Sdl().FreeSurface(s);
    return ok;
}

namespace {
// SDL's decoded picture, converted to RGBA and turned to the engine's bottom-up rows.
std::optional<Texture> FromSurface(SDL_Surface* raw, const std::string& what, const char* who) {
    if (!raw) {
        Debug::LogError(std::string(who) + ": cannot read " + what + ": " + SdlError());
        return std::nullopt;
    }
    // Palette, gray and RGB pictures all become four bytes per pixel here. The raw surface is
    // released before the result is checked, so neither path leaks it.
    SDL_Surface* s = Sdl().ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    Sdl().FreeSurface(raw);
    if (!s) {
        Debug::LogError(std::string(who) + ": cannot convert " + what + ": " + Sdl().GetError());
        return std::nullopt;
    }
    Texture t(s->w, s->h);
    std::vector<Color32> px(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    if (SDL_MUSTLOCK(s)) Sdl().LockSurface(s);
    // Rows are copied one at a time because pitch may exceed w * 4. With height 3, row 0 is read
    // from surface row 2.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&px[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w)],
                    static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(s->h - 1 - y) * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    if (SDL_MUSTLOCK(s)) Sdl().UnlockSurface(s);
    Sdl().FreeSurface(s);
    t.SetPixels(px);
    return t;
}

// Whether the picture library can be had; logged for `who` when not.
bool PicturesReadable(const char* who) {
    std::string missing;
    if (LoadImg(&missing)) return true;
    Debug::LogError(std::string(who) + ": " + missing);
    return false;
}
}  // namespace

std::optional<Texture> Texture::LoadPNG(const std::string& path) {
    // Img() is used only once this check has passed.
    if (!PicturesReadable("Texture.LoadPNG")) return std::nullopt;
    return FromSurface(Img().Load(path.c_str()), path, "Texture.LoadPNG");
}

std::optional<Texture> Texture::DecodeImage(const std::string& bytes) {
    if (!PicturesReadable("Texture.DecodeImage")) return std::nullopt;
    // SDL reads straight from bytes without copying, which works because decoding finishes before
    // this method returns. The 1 makes Load_RW close rw even on failure, and a null rw is reported
    // by FromSurface like a failed decode.
    SDL_RWops* rw = Sdl().RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return FromSurface(rw ? Img().Load_RW(rw, 1) : nullptr, "a downloaded picture", "Texture.DecodeImage");
}

}  // namespace engine
