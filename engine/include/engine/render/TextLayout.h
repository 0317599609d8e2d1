#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

// An RGBA8 picture made by the engine itself (laid-out text), rows from the top.
struct UIBitmap {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint64_t id = 0;  // unique per picture, for the renderer's texture cache
};

class Texture;
// Such a picture as a texture the renderer draws.
std::shared_ptr<Texture> BitmapToTexture(const UIBitmap& bitmap);

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// One character to show and its colour.
struct TextChar {
    char32_t code;
    Color color;
};

// Decodes UTF-8 (invalid bytes become U+FFFD). With `rich`, <color=#RRGGBB> and <color=#RRGGBBAA>
// open a coloured run that </color> closes (they nest); anything else, a malformed tag included,
// is shown as it is. Without `rich` every character is shown as typed.
std::vector<TextChar> ParseText(std::string_view utf8, Color base, bool rich);
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

struct TextSettings {
    std::string text;
    int pixelSize = 40;  // font size in screen pixels
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bold = false;
    bool rich = true;
    float lineSpacing = 1;
    int boxWidth = 0, boxHeight = 0;  // pixels
    bool operator==(const TextSettings&) const = default;
};

// Where each shown character landed, in pixels from the box's top-left corner (y down).
struct GlyphPlace {
    char32_t code;
    float x, advance;
    int line;
};

struct TextLayoutResult {
    std::shared_ptr<const UIBitmap> bitmap;  // none for text with nothing to draw
    int bitmapX = 0, bitmapY = 0;           // the bitmap's top-left corner, pixels from the box's
    std::vector<GlyphPlace> glyphs;
    int lineCount = 0;
    float lineHeight = 0;
    std::vector<float> lineTops;  // pixels from the box's top
    float preferredWidth = 0;  // the widest line unwrapped
    bool fontsMissing = false;
};

// Lays out and draws text with the game's fonts (DejaVu Sans, WenQuanYi Micro Hei for the
// characters it lacks). Results are cached by their settings.
class TextLayout {
public:
    static std::shared_ptr<const TextLayoutResult> Layout(const TextSettings& settings);
    // Whether both fonts were found (logs a clear error once when one is missing).
    static bool FontsAvailable();
    static void ClearCache();
};

}  // namespace engine
