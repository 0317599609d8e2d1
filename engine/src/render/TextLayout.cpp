/*
 * Turns a string and its settings into laid-out lines and one RGBA picture, and remembers finished
 * results by their settings. On a cache miss the text is decoded from UTF-8, split into coloured
 * characters, measured glyph by glyph, broken into lines, aligned in the box and blended into a
 * bitmap just large enough for those lines. Fonts are found and opened on first need through one
 * process-wide object, which also keeps the rendered glyphs for later layouts. Measuring and
 * drawing ask that object for the same glyph entries, so the widths used for breaking are those
 * used for placing. Without a Latin and a CJK font, the result only says that fonts are missing.
 */
#include "engine/render/TextLayout.h"

#include "app/SdlLibraries.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>
#include <unordered_map>

#include "engine/log/Debug.h"
#include "engine/render/Texture.h"

namespace engine {

// ---- UTF-8 and rich text -------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    // The byte count is an upper bound: each character pushed uses up at least one byte.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
        // 11110xxx is 4. Length 0 marks a byte that cannot start a character, such as a stray
        // continuation byte.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            // Continuation bytes have the form 10xxxxxx, and each adds six low bits to the code
            // point.
            if ((c >> 6) != 2) ok = false;
            else cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF))
            ok = false;
        if (!ok) {
            // A bad sequence costs one byte, not its claimed length, so decoding picks up again at
            // the next valid lead byte. A three-byte character cut off after E2 82 gives two
            // replacement characters, one for each byte.
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// The inverse of DecodeUtf8 for valid code points; the values themselves are not checked. U+20AC
// takes the three-byte branch: E0|2, 80|02, 80|2C, which is E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// Returns -1 for anything but a hex digit, so OpeningTag can use the sign as its stop test.
int HexDigit(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// "<color=#RRGGBB>" or "<color=#RRGGBBAA>" at `i`; returns its length, 0 when it is not one.
std::size_t OpeningTag(const std::u32string& s, std::size_t i, Color& out) {
    static const std::u32string head = U"<color=#";
    if (s.compare(i, head.size(), head) != 0) return 0;
    std::size_t j = i + head.size();
    std::size_t digits = 0;
    unsigned v = 0;
    // Stopping at eight digits keeps `v` within 32 bits. A ninth digit then stands where '>' is
    // expected, and the tag is refused.
    while (j < s.size() && HexDigit(s[j]) >= 0 && digits < 8) {
        v = v * 16 + static_cast<unsigned>(HexDigit(s[j]));
        ++digits;
        ++j;
    }
    if ((digits != 6 && digits != 8) || j >= s.size() || s[j] != '>') return 0;
    // `out` is written only for a complete tag; the flag tells FromHex whether the last two digits
    // are alpha.
    out = Color::FromHex(v, digits == 8);
    return j + 1 - i;
}

}  // namespace

std::vector<TextChar> ParseText(std::string_view utf8, Color base, bool rich) {
    std::u32string s = DecodeUtf8(utf8);
    std::vector<TextChar> out;
    out.reserve(s.size());
    // The base colour sits at the bottom and is never popped, so back() is valid throughout.
    // Nested tags return to the colour around them, and a tag left open colours the rest of the
    // text.
    std::vector<Color> stack{base};
    static const std::u32string close = U"</color>";
    for (std::size_t i = 0; i < s.size();) {
        if (rich && s[i] == '<') {
            Color c;
            if (std::size_t n = OpeningTag(s, i, c)) {
                stack.push_back(c);
                i += n;
                continue;
            }
            // A closing tag with nothing open is not consumed: its characters fall through and are
            // shown as text, as are malformed opening tags.
            if (s.compare(i, close.size(), close) == 0 && stack.size() > 1) {
                stack.pop_back();
                i += close.size();
                continue;
            }
        }
        out.push_back({s[i], stack.back()});
        ++i;
    }
    return out;
}

// ---- Fonts ---------------------------------------------------------------------------------

namespace {

// One font the layout can use: the fixed paths are tried in order, and `package` is only named in
// the log message when the font is not found.
struct FontFace {
    const char* family;
    const char* package;
    std::vector<const char*> paths;
    const char* pattern;  // for fontconfig when none of the paths exist
};

const FontFace kFaces[] = {
    {"DejaVu Sans", "fonts-dejavu-core",
     {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"}, "DejaVu Sans"},
    {"DejaVu Sans Bold", "fonts-dejavu-core",
     {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"},
     "DejaVu Sans:bold"},
    {"WenQuanYi Micro Hei", "fonts-wqy-microhei",
     {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"},
     "WenQuanYi Micro Hei"},
};
// Indexes both kFaces and Fonts::path_, so the order here must match the order of the table.
enum FaceIndex { kLatin = 0, kLatinBold = 1, kCjk = 2 };

std::string FontconfigLookup(const char* pattern, const char* family) {
    // Constant arguments only: nothing from outside reaches the command line.
    std::string cmd = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
    // Stays empty when the command cannot be started or prints nothing, which the test below
    // treats as not found. The format string adds no newline, so the output can be used as a path
    // as it is.
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    // fontconfig answers its best substitute for anything; only take a file of the family asked for.
    std::string lower = out, want = family;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    std::transform(want.begin(), want.end(), want.begin(), ::tolower);
    // Only the first word of the family is looked for, in lower case and anywhere in the path:
    // "DejaVu Sans" gives "dejavu".
    std::string key = want.substr(0, want.find(' '));
    if (out.empty() || lower.find(key) == std::string::npos || !std::filesystem::exists(out)) return {};
    return out;
}

// A rendered character: `alpha` holds width * height coverage bytes, row by row without padding. A
// space has no picture but still has an advance.
struct Glyph {
    int width = 0, height = 0, advance = 0;
    std::vector<std::uint8_t> alpha;
};

// Owns the open fonts and the glyph cache. Public calls reach Init() before they touch the font
// library, and an empty path_ entry keeps them from calling it for a face that was not found.
class Fonts {
public:
    static Fonts& Get() {
        static Fonts f;
        return f;
    }

    bool available() {
        Init();
        // The bold face is not required, because bold text falls back to the regular Latin one.
        return !path_[kLatin].empty() && !path_[kCjk].empty();
    }

    TTF_Font* Open(int face, int px) {
        Init();
        if (path_[face].empty()) return nullptr;
        auto key = std::make_pair(face, px);
        auto it = open_.find(key);
        if (it != open_.end()) return it->second;
        TTF_Font* f = Ttf().OpenFont(path_[face].c_str(), px);
        if (!f) Debug::LogError(std::string("Text: cannot open font ") + path_[face] + ": " + SdlError());
        // A failed open is stored as null too, so it is logged once per face and size and not
        // tried again.
        open_[key] = f;
        return f;
    }

    // The font that draws `c`: the Latin one, else the CJK one, else the Latin one's missing-glyph box.
    std::pair<TTF_Font*, int> FontFor(char32_t c, int px, bool bold) {
        int latin = bold && !path_[kLatinBold].empty() ? kLatinBold : kLatin;
        TTF_Font* primary = Open(latin, px);
        if (primary && Ttf().GlyphIsProvided32(primary, c)) return {primary, latin};
        // Bold CJK gets a face number of its own, 12 instead of 2, to keep its glyph entries apart
        // from the regular ones. It is only a cache key and must not be used to index path_.
        int cjkKey = bold ? kCjk + 10 : kCjk;
        TTF_Font* cjk = OpenCjk(px, bold);
        if (cjk && Ttf().GlyphIsProvided32(cjk, c)) return {cjk, cjkKey};
        return {primary ? primary : cjk, primary ? latin : cjkKey};
    }

    const Glyph& GlyphOf(char32_t c, int px, bool bold) {
        auto [font, face] = FontFor(c, px, bold);
        // The key holds the face that really draws the character, not the bold flag. With no bold
        // Latin file, bold and regular Latin text therefore share entries.
        auto key = std::make_tuple(face, px, c);
        auto it = glyphs_.find(key);
        if (it != glyphs_.end()) return it->second;
        Glyph g;
        if (font) {
            int minx, maxx, miny, maxy, adv = 0;
            if (Ttf().GlyphMetrics32(font, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &adv) == 0)
                g.advance = adv;
            std::string one = EncodeUtf8(std::u32string(1, c));
            // Control characters and spaces get an advance but no picture. The rest is drawn in
            // white because only the coverage is kept; the text colour comes in when Compute
            // blends.
            SDL_Surface* s = c > ' ' ? Ttf().RenderUTF8_Blended(font, one.c_str(), SDL_Color{255, 255, 255, 255})
                                     : nullptr;
            if (s) {
                // Converting to one known format puts alpha in the top eight bits of each pixel,
                // which the shift by 24 below relies on.
                SDL_Surface* conv = Sdl().ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                Sdl().FreeSurface(s);
                if (conv) {
                    g.width = conv->w;
                    g.height = conv->h;
                    g.alpha.resize(static_cast<std::size_t>(g.width * g.height));
                    Sdl().LockSurface(conv);
                    for (int y = 0; y < g.height; ++y) {
                        // `pitch` is the row length in bytes and may exceed width * 4, so rows are
                        // stepped in bytes before the cast to pixels.
                        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(conv->pixels) +
                                                                    static_cast<std::ptrdiff_t>(y) * conv->pitch);
                        for (int x = 0; x < g.width; ++x)
                            g.alpha[static_cast<std::size_t>(y * g.width + x)] = static_cast<std::uint8_t>(row[x] >> 24);
                    }
                    Sdl().UnlockSurface(conv);
                    Sdl().FreeSurface(conv);
                }
            }
        }
        // The returned reference stays valid while other glyphs are added, since inserting into a
        // std::map does not move its elements. A glyph that failed to render is kept as well, with
        // an empty picture.
        return glyphs_.emplace(key, std::move(g)).first->second;
    }

    int Ascent(char32_t c, int px, bool bold) {
        auto [font, face] = FontFor(c, px, bold);
        (void)face;
        // Without a font the pixel size stands in for the ascent, as it does in LineMetrics.
        return font ? Ttf().FontAscent(font) : px;
    }

    // Line metrics come from the Latin face so mixed lines keep one baseline.
    void LineMetrics(int px, bool bold, int& ascent, int& height) {
        TTF_Font* f = Open(bold && !path_[kLatinBold].empty() ? kLatinBold : kLatin, px);
        if (!f) f = OpenCjk(px, bold);
        ascent = f ? Ttf().FontAscent(f) : px;
        height = f ? Ttf().FontLineSkip(f) : px;
    }

private:
    Fonts() = default;
    // Fonts must be closed before the library that opened them shuts down. Quit() is called only
    // when Init() started the library here, so another user's start is left alone.
    ~Fonts() {
        for (auto& [k, f] : open_)
            if (f) Ttf().CloseFont(f);
        for (auto& [k, f] : cjkOpen_)
            if (f) Ttf().CloseFont(f);
        if (ttfStarted_) Ttf().Quit();
    }

    TTF_Font* OpenCjk(int px, bool bold) {
        Init();
        if (path_[kCjk].empty()) return nullptr;
        // Bold and regular get separate handles, though both load the same file with the same
        // hinting.
        auto key = std::make_pair(px, bold);
        auto it = cjkOpen_.find(key);
        if (it != cjkOpen_.end()) return it->second;
        TTF_Font* f = Ttf().OpenFont(path_[kCjk].c_str(), px);
        // The CJK face has no bold cut, and a bold made by smearing its strokes blurs small type: bold
        // CJK text stays in the regular weight, hinted to the pixel grid.
        if (!f) Debug::LogError(std::string("Text: cannot open font ") + path_[kCjk] + ": " + SdlError());
        else Ttf().SetFontHinting(f, TTF_HINTING_NORMAL);
        cjkOpen_[key] = f;
        return f;
    }

    void Init() {
        if (inited_) return;
        // Set before the work starts, so a failure is final: paths stay empty, the error is logged
        // once and later calls return at once.
        inited_ = true;
        std::string missing;
        if (!LoadTtf(&missing)) {
            Debug::LogError("Text: " + missing + "; text is not drawn");
            return;
        }
        if (!Ttf().WasInit()) {
            if (Ttf().Init() != 0) {
                Debug::LogError(std::string("Text: SDL_ttf failed to start: ") + SdlError());
                return;
            }
            ttfStarted_ = true;
        }
        for (int i = 0; i < 3; ++i) {
            for (const char* p : kFaces[i].paths)
                if (std::filesystem::exists(p)) {
                    path_[i] = p;
                    break;
                }
            // fontconfig is asked only when no fixed path exists, because the lookup starts
            // another process.
            if (path_[i].empty()) path_[i] = FontconfigLookup(kFaces[i].pattern, kFaces[i].family);
            if (path_[i].empty() && i != kLatinBold)
                Debug::LogError(std::string("Text: font '") + kFaces[i].family + "' not found (install the " +
                                kFaces[i].package + " package); text that needs it is not drawn");
        }
    }

    bool inited_ = false, ttfStarted_ = false;
    std::string path_[3];
    std::map<std::pair<int, int>, TTF_Font*> open_;
    std::map<std::pair<int, bool>, TTF_Font*> cjkOpen_;
    // Keyed by face number, pixel size and character. Entries are not removed while the object
    // lives, which the references handed out by GlyphOf depend on.
    std::map<std::tuple<int, int, char32_t>, Glyph> glyphs_;
};

// Characters next to which a line may break without a space. The ranges take in kana, Hangul and
// full-width punctuation as well as ideographs.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Orders settings for the cache. Every setting that Compute reads must be in this tuple: one left
// out would let two different layouts share a single result.
struct Key {
    TextSettings s;
    bool operator<(const Key& o) const {
        auto t = [](const TextSettings& x) {
            return std::tie(x.text, x.pixelSize, x.color.r, x.color.g, x.color.b, x.color.a, x.alignment,
                            x.horizontalOverflow, x.verticalOverflow, x.bold, x.rich, x.lineSpacing, x.boxWidth,
                            x.boxHeight);
        };
        return t(s) < t(o.s);
    }
};

std::map<Key, std::shared_ptr<const TextLayoutResult>>& Cache() {
    static std::map<Key, std::shared_ptr<const TextLayoutResult>> c;
    return c;
}
// Counts results, not bytes; Layout empties the whole cache when it is reached.
constexpr std::size_t kCacheLimit = 1024;
std::atomic<std::uint64_t> nextBitmapId{1};

struct Line {
    std::size_t begin, end;  // into the character list; `end` excludes a dropped break
    float width;
};

// Works in box coordinates with y pointing down. Lines are fixed first, then aligned, and the
// bitmap is sized from where they ended up.
std::shared_ptr<const TextLayoutResult> Compute(const TextSettings& st) {
    auto res = std::make_shared<TextLayoutResult>();
    Fonts& fonts = Fonts::Get();
    if (!fonts.available()) {
        res->fontsMissing = true;
        return res;
    }
    int px = std::clamp(st.pixelSize, 1, 1024);
    std::vector<TextChar> chars = ParseText(st.text, st.color, st.rich);
    // One advance per character, with no kerning between neighbours. A newline gets 0 and never
    // reaches GlyphOf.
    std::vector<float> adv(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i)
        adv[i] = chars[i].code == '\n' ? 0.f : static_cast<float>(fonts.GlyphOf(chars[i].code, px, st.bold).advance);

    int ascent = 0, lineSkip = 0;
    fonts.LineMetrics(px, st.bold, ascent, lineSkip);
    float lineHeight = static_cast<float>(lineSkip) * st.lineSpacing;

    // Break into lines: at newlines always, and when wrapping at the last space or CJK character
    // that still fits (inside a word only when the word alone is wider than the box).
    std::vector<Line> lines;
    // A box width of zero or less turns wrapping off whatever the mode.
    bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap && st.boxWidth > 0;
    std::size_t start = 0;
    float width = 0;
    std::size_t breakAt = std::string::npos;  // first character of the next line when breaking there
    float widthAtBreak = 0;
    // `preferred` is the widest stretch between newlines as if nothing wrapped. `unwrapped`
    // therefore runs on across the soft breaks below and restarts only at a newline.
    float preferred = 0, unwrapped = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        char32_t c = chars[i].code;
        if (c == '\n') {
            lines.push_back({start, i, width});
            preferred = std::max(preferred, unwrapped);
            unwrapped = 0;
            start = i + 1;
            width = 0;
            breakAt = std::string::npos;
            continue;
        }
        unwrapped += adv[i];
        // With a box of 50 and advances of 10, "aaa bbb" overflows at the second b (50 + 10 > 50).
        // The break noted at the space closes the line as characters 0 to 3, width 30, and the
        // next line starts at the first b. A space never forces a break, and `i > start` puts at
        // least one character on a line, so a box narrower than a glyph still makes progress.
        if (wrap && width + adv[i] > static_cast<float>(st.boxWidth) && i > start && c != ' ') {
            // A break at the line's own start would produce an empty line, so the line is then cut
            // just before the current character instead.
            if (breakAt != std::string::npos && breakAt > start) {
                lines.push_back({start, breakAt, widthAtBreak});
                start = breakAt;
                while (start < i && chars[start].code == ' ') ++start;
            } else {
                lines.push_back({start, i, width});
                start = i;
            }
            // Characters between the new start and `i` were already passed, so their widths are
            // summed again; `i` itself is added further down.
            width = 0;
            for (std::size_t k = start; k < i; ++k) width += adv[k];
            breakAt = std::string::npos;
        }
        if (c == ' ') {
            // The space itself is the break point, and the recorded width stops before it. Should
            // the line break here, the spaces that follow are skipped and belong to no line.
            breakAt = i;
            widthAtBreak = width;
        } else if (IsCjk(c)) {
            // A break before a CJK character lets it part from a Latin word in front of it, but
            // not when it already begins the line.
            if (i > start) {
                breakAt = i;
                widthAtBreak = width;
            }
        }
        width += adv[i];
        if (IsCjk(c)) {  // a break is also allowed right after a CJK character
            breakAt = i + 1;
            widthAtBreak = width;
        }
    }
    // Pushed even when empty, so there is at least one line: empty text gives one of width 0, and
    // a final newline gives an empty last line.
    lines.push_back({start, chars.size(), width});
    preferred = std::max(preferred, unwrapped);
    // Trailing spaces take no room at the end of a line.
    for (Line& l : lines)
        while (l.end > l.begin && chars[l.end - 1].code == ' ') {
            // The width shrinks along with the range; otherwise centred and right-aligned lines
            // would be shifted left by spaces nobody sees.
            l.width -= adv[l.end - 1];
            --l.end;
        }

    if (st.verticalOverflow == VerticalWrapMode::Truncate && st.boxHeight > 0 && lineHeight > 0) {
        // The small addition absorbs rounding in the division: a box of exactly three lines may
        // come out as 2.9999 and would lose its third line. Lines are dropped from the bottom, and
        // `preferred` keeps its value from the whole text.
        std::size_t fit = static_cast<std::size_t>(std::floor(static_cast<float>(st.boxHeight) / lineHeight + 1e-3f));
        fit = std::max<std::size_t>(fit, 1);  // a box a little too short still shows its first line
        if (lines.size() > fit) lines.resize(fit);
    }

    // Alignment values run row by row through a 3 by 3 grid: 5 gives column 2 (right) and row 1
    // (middle).
    int col = static_cast<int>(st.alignment) % 3, row = static_cast<int>(st.alignment) / 3;
    float total = lineHeight * static_cast<float>(lines.size());
    float top = row == 0 ? 0.f : row == 1 ? (static_cast<float>(st.boxHeight) - total) * 0.5f
                                          : static_cast<float>(st.boxHeight) - total;
    // Whole pixels keep glyph edges sharp. `top` is negative when centred or bottom-aligned text
    // is taller than its box: box 40 and text 60 give -10 in the middle row.
    top = std::floor(top);
    res->lineCount = static_cast<int>(lines.size());
    res->lineHeight = lineHeight;
    res->preferredWidth = preferred;

    std::vector<float> lineX(lines.size());
    float minX = 1e30f, maxX = -1e30f;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        float free = static_cast<float>(st.boxWidth) - lines[li].width;
        // `free` may be negative too, so a centred line of 30 in a box of width 0 starts at -15
        // and spreads evenly to both sides.
        lineX[li] = std::floor(col == 0 ? 0.f : col == 1 ? free * 0.5f : free);
        minX = std::min(minX, lineX[li]);
        maxX = std::max(maxX, lineX[li] + lines[li].width);
        float x = lineX[li];
        for (std::size_t i = lines[li].begin; i < lines[li].end; ++i) {
            // Spaces inside a line are listed as well; newlines and the spaces dropped at a break
            // are not.
            res->glyphs.push_back({chars[i].code, x, adv[i], static_cast<int>(li)});
            x += adv[i];
        }
    }
    res->lineTops.resize(lines.size());
    for (std::size_t li = 0; li < lines.size(); ++li) res->lineTops[li] = top + lineHeight * static_cast<float>(li);

    // The spare columns and row leave room for rounding. Glyph pixels that still fall outside are
    // skipped in the drawing loop.
    int bw = static_cast<int>(std::ceil(maxX - minX)) + 2;
    int bh = static_cast<int>(std::ceil(total)) + 1;
    bool anything = false;
    for (const Line& l : lines)
        for (std::size_t i = l.begin; i < l.end; ++i)
            if (chars[i].code > ' ') anything = true;
    // Text with nothing visible returns its metrics and line positions without a bitmap.
    if (!anything || bw <= 0 || bh <= 0) return res;

    auto bmp = std::make_shared<UIBitmap>();
    bmp->width = bw;
    bmp->height = bh;
    bmp->rgba.assign(static_cast<std::size_t>(bw * bh * 4), 0);
    // Each bitmap drawn gets a new id, even when the same settings are laid out again after the
    // cache was emptied.
    bmp->id = nextBitmapId++;
    // The bitmap's left edge in box coordinates: subtracted from each glyph's x here and handed
    // back as bitmapX.
    int ox = static_cast<int>(std::floor(minX));
    for (std::size_t li = 0; li < lines.size(); ++li) {
        float x = lineX[li];
        // Measured from the bitmap's top, not the box's; `top` enters only through bitmapY.
        float lineTop = lineHeight * static_cast<float>(li);
        for (std::size_t i = lines[li].begin; i < lines[li].end; ++i) {
            const Glyph& g = fonts.GlyphOf(chars[i].code, px, st.bold);
            // Fallback faces have their own ascent: line them up on the line's baseline.
            int dy = static_cast<int>(lineTop) + ascent - fonts.Ascent(chars[i].code, px, st.bold);
            int dx = static_cast<int>(std::lround(x)) - ox;
            const Color& c = chars[i].color;
            for (int y = 0; y < g.height; ++y) {
                int ty = dy + y;
                if (ty < 0 || ty >= bh) continue;
                for (int gx = 0; gx < g.width; ++gx) {
                    int tx = dx + gx;
                    if (tx < 0 || tx >= bw) continue;
                    float a = g.alpha[static_cast<std::size_t>(y * g.width + gx)] / 255.f * c.a;
                    if (a <= 0) continue;
                    std::uint8_t* p = &bmp->rgba[static_cast<std::size_t>((ty * bw + tx) * 4)];
                    float da = p[3] / 255.f;
                    // Source-over blending with colours not multiplied by alpha. Half-covered
                    // white over half-covered black gives alpha 0.5 + 0.5 * 0.5 = 0.75 and colour
                    // 0.5 / 0.75, stored as 170. Where neighbouring glyphs overlap, their edges
                    // thus combine instead of erasing each other.
                    float oa = a + da * (1 - a);
                    auto mix = [&](std::uint8_t dst, float src) {
                        float v = (src * a + dst / 255.f * da * (1 - a)) / (oa > 0 ? oa : 1);
                        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
                    };
                    p[0] = mix(p[0], c.r);
                    p[1] = mix(p[1], c.g);
                    p[2] = mix(p[2], c.b);
                    p[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
                }
            }
            x += adv[i];
        }
    }
    res->bitmap = bmp;
    res->bitmapX = ox;
    res->bitmapY = static_cast<int>(top);
    return res;
}

}  // namespace

// Equal settings return the same shared, read-only result. The cache and the font maps have no
// lock, so calls must not overlap between threads.
std::shared_ptr<const TextLayoutResult> TextLayout::Layout(const TextSettings& settings) {
    auto& cache = Cache();
    Key key{settings};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto res = Compute(settings);
    // Emptying everything needs no record of use. Callers that still hold a result keep it alive
    // through their own pointer.
    if (cache.size() >= kCacheLimit) cache.clear();
    cache.emplace(std::move(key), res);
    return res;
}

// The first call may search for the font files and start the font library.
bool TextLayout::FontsAvailable() { return Fonts::Get().available(); }

// Drops finished layouts only; open fonts and rendered glyphs stay, so laying the text out again
// is cheaper than the first time.
void TextLayout::ClearCache() { Cache().clear(); }

// The engine's pictures are stored from the top row down; textures from the bottom row up.
std::shared_ptr<Texture> BitmapToTexture(const UIBitmap& b) {
    auto t = std::make_shared<Texture>(b.width, b.height);
    std::vector<Color32> px(static_cast<std::size_t>(b.width * b.height));
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            // Reads rows from the far end: with height 3, texture row 0 takes bitmap row 2.
            const std::uint8_t* s = &b.rgba[static_cast<std::size_t>(((b.height - 1 - y) * b.width + x) * 4)];
            px[static_cast<std::size_t>(y * b.width + x)] = {s[0], s[1], s[2], s[3]};
        }
    t->SetPixels(px);
    return t;
}

}  // namespace engine
