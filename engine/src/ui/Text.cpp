/*
 * Turns a text component into draw commands. It has TextLayout lay the text out in screen pixels
 * at the scale it is seen at, then divides the results by the pixels per unit to return to local
 * space. Populate adds the text's picture and, when a caret index is set, a solid caret after it.
 * Layout rows count down from the top while local y grows upwards, so vertical conversions start
 * at yMax.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine {

namespace {
// Screen pixels per local unit along the rectangle's width (or the canvas scale for a flat one).
float PixelsPerUnit(const Graphic& g, const UIDrawState& state) {
    RectTransform* rt = g.rectTransform();
    Rect r = rt->rect();
    Vector2 c[4];
    g.ScreenCorners({r.x, r.y, 1, 1}, state, c);
    // Corners 0 and 3 of a one-unit square span its width, so their distance is the scale. A
    // collapsed one reads as 1, because callers divide by it.
    float ppu = Vector2::Distance(c[0], c[3]);
    if (ppu <= 1e-4f) ppu = 1;
    return ppu;
}

// Queries made outside drawing have no draw state, so one is built from the graphic's canvas.
UIDrawState StateFor(const Graphic& g) {
    UIDrawState st;
    if (const Canvas* c = g.canvas()) {
        st.canvas = c;
        st.camera = c->eventCamera();
    }
    return st;
}
}  // namespace

std::shared_ptr<const TextLayoutResult> Text::Layout(float ppu) const {
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    TextSettings s;
    s.text = text;
    // Glyphs are made at their size on screen instead of being stretched: font size 14 at 1.5
    // pixels per unit gives 21.
    s.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * ppu)));
    s.color = color;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.bold = bold;
    s.rich = supportRichText;
    s.lineSpacing = lineSpacing;
    s.boxWidth = static_cast<int>(std::lround(r.width * ppu));
    s.boxHeight = static_cast<int>(std::lround(r.height * ppu));
    return TextLayout::Layout(s);
}

std::shared_ptr<const TextLayoutResult> Text::CurrentLayout(float* pixelsPerUnit) const {
    // Callers get an empty layout, not null; the output scale is left alone, so they set it to 1
    // beforehand.
    if (!rectTransform()) return std::make_shared<TextLayoutResult>();
    float ppu = PixelsPerUnit(*this, StateFor(*this));
    if (pixelsPerUnit) *pixelsPerUnit = ppu;
    return Layout(ppu);
}

float Text::preferredWidth() const {
    float ppu = 1;
    auto l = CurrentLayout(&ppu);
    return l->preferredWidth / ppu;
}

Rect Text::CaretLocalRect(int index) const {
    float ppu = 1;
    auto l = CurrentLayout(&ppu);
    Rect r = rectTransform()->rect();
    // Alignments are numbered three to a row: value 5 gives column 2, right, and row 1, middle.
    int col = static_cast<int>(alignment) % 3;
    float xPx = col == 0 ? 0.f : col == 1 ? r.width * ppu * 0.5f : r.width * ppu;
    float topPx = l->lineTops.empty() ? 0.f : l->lineTops.front();
    float hPx = l->lineHeight > 0 ? l->lineHeight : static_cast<float>(fontSize) * ppu;
    if (!l->glyphs.empty()) {
        // A negative index counts as 0, and one past the last glyph puts the caret after that
        // glyph.
        std::size_t i = static_cast<std::size_t>(std::max(0, index));
        if (i < l->glyphs.size()) {
            xPx = l->glyphs[i].x;
            topPx = l->lineTops[static_cast<std::size_t>(l->glyphs[i].line)];
        } else {
            const GlyphPlace& last = l->glyphs.back();
            xPx = last.x + last.advance;
            topPx = l->lineTops[static_cast<std::size_t>(last.line)];
        }
    } else if (l->lineHeight > 0) {
        // Empty text: the caret sits where the first line would start.
        int row = static_cast<int>(alignment) / 3;
        float boxH = r.height * ppu;
        topPx = row == 0 ? 0.f : row == 1 ? (boxH - hPx) * 0.5f : boxH - hPx;
    }
    // Three units wide but at least two pixels: at 0.5 pixels per unit, 2 / 0.5 makes it 4 units.
    float w = std::max(2.f, 3.f * ppu) / ppu;
    return {r.xMin() + xPx / ppu - w * 0.5f, r.yMax() - (topPx + hPx) / ppu, w, hPx / ppu};
}

void Text::Populate(UIDrawList& out, const UIDrawState& state) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float ppu = PixelsPerUnit(*this, state);
    auto l = Layout(ppu);
    Rect r = rt->rect();
    if (l->bitmap) {
        UIDrawCommand cmd;
        cmd.kind = UIDrawCommand::Kind::Bitmap;
        cmd.source = this;
        // The picture's top lies bitmapY pixels below yMax, so its lower edge is found by adding
        // the bitmap's height.
        Rect local{r.xMin() + static_cast<float>(l->bitmapX) / ppu,
                   r.yMax() - static_cast<float>(l->bitmapY + l->bitmap->height) / ppu,
                   static_cast<float>(l->bitmap->width) / ppu, static_cast<float>(l->bitmap->height) / ppu};
        ScreenCorners(local, state, cmd.corners);
        // The text's colours are in the picture already; only the state tint and fading remain.
        Color t = tint();
        cmd.color = {t.r, t.g, t.b, t.a * state.alpha};
        cmd.bitmap = l->bitmap;
        cmd.clipped = state.clipped;
        cmd.clip = state.clip;
        out.push_back(std::move(cmd));
    }
    // A negative index means no caret.
    if (caretIndex >= 0) {
        UIDrawCommand caret;
        caret.kind = UIDrawCommand::Kind::Solid;
        caret.source = this;
        ScreenCorners(CaretLocalRect(caretIndex), state, caret.corners);
        caret.color = DrawColor(state);
        caret.clipped = state.clipped;
        caret.clip = state.clip;
        out.push_back(std::move(caret));
    }
}

}  // namespace engine
