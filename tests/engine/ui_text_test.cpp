/*
 * Checks text from the raw string to the drawn label: colour tags, UTF-8 decoding, line breaking,
 * alignment, truncation and glyph size on screen. The parsing tests need only strings and compare
 * code points and colours. The layout tests build their settings through one helper, then read
 * back glyph positions, line counts or bitmap pixels. The last test goes through a label on the
 * fixture's canvas, where the window size decides how many pixels a unit takes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.h"
#include "engine/render/TextLayout.h"
#include "support/UiFixture.h"

using namespace engine;

namespace {

// Drops the colours and re-encodes the code points, so a parse result can be compared with a plain
// literal.
std::string Shown(const std::vector<TextChar>& chars) {
    std::u32string s;
    for (auto& c : chars) s.push_back(c.code);
    return EncodeUtf8(s);
}

TEST(UiTextParse, RichTagsColourRunsAndPlainModeShowsThemAsTyped) {
    const Color base = Color::white();
    const Color red = Color::FromHex(0xFF0000), green = Color::FromHex(0x00FF00);
    struct Case {
        const char* input;
        bool rich;
        const char* shown;
    };
    const Case cases[] = {
        {"<color=#FF0000>red</color> ok", true, "red ok"},
        {"<color=#FF0000>red</color> ok", false, "<color=#FF0000>red</color> ok"},
        {"<color=#12>x</color>", true, "<color=#12>x</color>"},  // malformed: shown, and no run to close
        {"a<color=#00FF00>b<color=#FF000080>c</color>d</color>e", true, "abcde"},
        {"<b>bold?</b>", true, "<b>bold?</b>"},  // only colour tags are understood
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(ParseText(c.input, base, c.rich)), c.shown) << c.input;

    // Colours nest like a stack: b is green, c takes the inner red, the first closing tag returns
    // d to green and the second returns e to the base colour. The size is asserted first because
    // the indexing below is unchecked.
    auto nested = ParseText("a<color=#00FF00>b<color=#FF000080>c</color>d</color>e", base, true);
    ASSERT_EQ(nested.size(), 5u);
    EXPECT_EQ(nested[0].color, base);
    EXPECT_EQ(nested[1].color, green);
    // Eight digits carry alpha in the last pair: 80 hex is 128, hence 128 / 255.
    EXPECT_EQ(nested[2].color, (Color{1, 0, 0, 128 / 255.f}));
    EXPECT_EQ(nested[3].color, green);
    EXPECT_EQ(nested[4].color, base);
    // A tag that is never closed still colours the text after it.
    EXPECT_EQ(ParseText("<color=#FF0000>r", base, true)[0].color, red);
}

TEST(UiTextParse, BrokenUtf8BecomesReplacementCharacters) {
    // E4 announces three bytes but only two are there. Each of the two gives its own replacement
    // character, not one for the pair.
    EXPECT_EQ(DecodeUtf8("a\xE4\xBD"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), (std::u32string{0xFFFD, 0xFFFD}));  // overlong '/'
    EXPECT_EQ(DecodeUtf8("你好"), U"你好");
}

// Fields not set here keep their defaults, and the truncation test relies on that for its first
// layout.
TextSettings Box(std::string text, int w, int h) {
    TextSettings s;
    s.text = std::move(text);
    s.pixelSize = 20;
    s.boxWidth = w;
    s.boxHeight = h;
    return s;
}

// Counts pixels by alpha, the fourth byte of each RGBA group. Values of 128 or less are left out,
// so faint edge pixels do not count as ink.
int InkPixels(const UIBitmap& b) {
    int n = 0;
    for (std::size_t i = 3; i < b.rgba.size(); i += 4) n += b.rgba[i] > 128;
    return n;
}

TEST(UiTextLayout, CjkGlyphsComeFromTheFallbackFontNotAsEmptyBoxes) {
    ASSERT_TRUE(TextLayout::FontsAvailable());
    auto a = TextLayout::Layout(Box("你", 100, 40));
    auto b = TextLayout::Layout(Box("好", 100, 40));
    auto box = TextLayout::Layout(Box("\xF4\x8F\xBF\xBD", 100, 40));  // in neither font: a missing-glyph box
    ASSERT_TRUE(a->bitmap && b->bitmap);
    EXPECT_GT(InkPixels(*a->bitmap), 20);
    EXPECT_NE(a->bitmap->rgba, b->bitmap->rgba);
    // A missing glyph may produce no bitmap at all, in which case there is nothing to compare.
    if (box->bitmap) {
        EXPECT_NE(a->bitmap->rgba, box->bitmap->rgba);
    }
    // A CJK character is about as wide as the font is tall.
    EXPECT_NEAR(a->glyphs[0].advance, 20, 3);
}

// The CJK face has no bold cut: bold Chinese is drawn in its regular weight (a smeared faux bold blurs
// small type), while bold Latin takes the bold face.
TEST(UiTextLayout, BoldCjkKeepsTheRegularStrokesAndBoldLatinTakesTheBoldFace) {
    for (int px : {15, 22, 40}) {
        SCOPED_TRACE(px);
        TextSettings regular = Box("升级商店", 200, 60), bold = regular;
        // The bold copy was taken before the size was set, so both must be given it here.
        regular.pixelSize = bold.pixelSize = px;
        bold.bold = true;
        auto r = TextLayout::Layout(regular), b = TextLayout::Layout(bold);
        ASSERT_TRUE(r->bitmap && b->bitmap);
        EXPECT_EQ(r->bitmap->rgba, b->bitmap->rgba);
        TextSettings latin = Box("Upgrade", 200, 60), latinBold = latin;
        latin.pixelSize = latinBold.pixelSize = px;
        latinBold.bold = true;
        EXPECT_GT(InkPixels(*TextLayout::Layout(latinBold)->bitmap), InkPixels(*TextLayout::Layout(latin)->bitmap));
    }
}

TEST(UiTextLayout, WrapsAtSpacesAndBetweenCjkCharactersWithinTheBox) {
    struct Case {
        const char* text;
        HorizontalWrapMode mode;
        int minLines, maxLines;
    };
    // For the Chinese row, about five 20-pixel characters fit in 100 pixels, so twelve fall as 5 +
    // 5 + 2 on three lines. The last row shows that a newline breaks even when wrapping is off.
    const Case cases[] = {
        {"the quick brown fox jumps over the lazy dog", HorizontalWrapMode::Wrap, 3, 6},
        {"the quick brown fox jumps over the lazy dog", HorizontalWrapMode::Overflow, 1, 1},
        {"你好世界你好世界你好世界", HorizontalWrapMode::Wrap, 3, 4},
        {"line\nbreak", HorizontalWrapMode::Overflow, 2, 2},
    };
    for (const Case& c : cases) {
        // The height of 1000 leaves room for every line, so truncation cannot lower the count.
        TextSettings s = Box(c.text, 100, 1000);
        s.horizontalOverflow = c.mode;
        auto l = TextLayout::Layout(s);
        EXPECT_GE(l->lineCount, c.minLines) << c.text;
        EXPECT_LE(l->lineCount, c.maxLines) << c.text;
        if (c.mode == HorizontalWrapMode::Wrap) {
            // The half pixel allows for rounding in the advances. Overflow rows are skipped
            // because their line may run past the box.
            for (const GlyphPlace& g : l->glyphs) EXPECT_LE(g.x + g.advance, 100.5f) << c.text;
        }
    }
    // Words are kept whole: every line of the sentence starts a word.
    auto l = TextLayout::Layout(Box("the quick brown fox jumps over the lazy dog", 100, 1000));
    // No line has index -1, so the first glyph also counts as a line start.
    int line = -1;
    for (std::size_t i = 0; i < l->glyphs.size(); ++i)
        if (l->glyphs[i].line != line) {
            line = l->glyphs[i].line;
            EXPECT_NE(l->glyphs[i].code, U' ');
            if (i > 0) {
                EXPECT_NE(l->glyphs[i - 1].code, U' ');
            }
        }
}

TEST(UiTextLayout, AlignmentPlacesTheTextInItsBox) {
    struct Case {
        TextAnchor anchor;
        float fx, fy;  // fraction of the free room left of and above the text
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},      {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                          {TextAnchor::LowerRight, 1, 1},     {TextAnchor::UpperRight, 1, 0},
                          {TextAnchor::LowerLeft, 0, 1},      {TextAnchor::MiddleRight, 1, 0.5f}};
    for (const Case& c : cases) {
        TextSettings s = Box("Hi", 200, 100);
        s.alignment = c.anchor;
        auto l = TextLayout::Layout(s);
        ASSERT_EQ(l->glyphs.size(), 2u);
        // Measured from the first glyph's left edge to the end of the second's advance, which is
        // why exactly two glyphs are required above.
        float width = l->glyphs[1].x + l->glyphs[1].advance - l->glyphs[0].x;
        // A text 20 wide in the 200 box leaves 180 free, so a centred one starts at 90. The
        // tolerance admits a shift of one whole pixel.
        EXPECT_NEAR(l->glyphs[0].x, (200 - width) * c.fx, 1.01f) << static_cast<int>(c.anchor);
        EXPECT_NEAR(l->lineTops[0], (100 - l->lineHeight) * c.fy, 1.01f) << static_cast<int>(c.anchor);
    }
}

TEST(UiTextLayout, ShortBoxesTruncateLinesUnlessAllowedToOverflow) {
    TextSettings s = Box("one\ntwo\nthree\nfour", 200, 50);
    auto cut = TextLayout::Layout(s);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    auto all = TextLayout::Layout(s);
    EXPECT_EQ(all->lineCount, 4);
    EXPECT_EQ(cut->lineCount, static_cast<int>(50 / cut->lineHeight));
    EXPECT_LT(cut->lineCount, 4);
}

class UiText : public test::UiFixture {};

TEST_F(UiText, GlyphsAreDrawnAtTheirScreenSize) {
    auto* label = Rect("label", nullptr, {0, 0}, {800, 200})->gameObject()->AddComponent<Text>();
    label->text = "Zorbel";
    label->fontSize = 56;
    float ppu = 0;
    auto at540 = label->CurrentLayout(&ppu);
    EXPECT_FLOAT_EQ(ppu, 0.5f);
    UISystem::Instance().SetScreenSize({1080, 1920});
    auto at1080 = label->CurrentLayout(&ppu);
    EXPECT_FLOAT_EQ(ppu, 1);
    ASSERT_TRUE(at540->bitmap && at1080->bitmap);
    // 56 units are 28 pixels at scale 0.5 and 56 at scale 1, so the bitmap doubles, give or take
    // rounding to whole pixels.
    EXPECT_NEAR(at1080->bitmap->height, 2 * at540->bitmap->height, 3);
    // The same settings come from the cache.
    EXPECT_EQ(label->CurrentLayout().get(), at1080.get());
}

}  // namespace
