#pragma once
#include <memory>
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/render/TextLayout.h"

namespace engine {

// A text label. `fontSize` is in the canvas's units (the 1080 x 1920 reference); glyphs are drawn
// at the size they take on screen. With `supportRichText` off (the form for text that came from
// outside the game: names, codes, server messages) tags are shown as typed.
class Text : public Graphic {
    ZORBEL_COMPONENT(Text)
public:
    Text() = default;
    Text(const Text& o)
        : Graphic(o),
          text(o.text),
          fontSize(o.fontSize),
          alignment(o.alignment),
          horizontalOverflow(o.horizontalOverflow),
          verticalOverflow(o.verticalOverflow),
          bold(o.bold),
          supportRichText(o.supportRichText),
          lineSpacing(o.lineSpacing) {}

    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool bold = false;
    bool supportRichText = true;
    float lineSpacing = 1;

    void Populate(UIDrawList& out, const UIDrawState& state) const override;
    // The layout at the canvas's current scale, and the screen pixels per local unit it used.
    std::shared_ptr<const TextLayoutResult> CurrentLayout(float* pixelsPerUnit = nullptr) const;
    float preferredWidth() const;

    // Where a caret before character `index` goes, in local units (an input field shows one).
    Rect CaretLocalRect(int index) const;
    int caretIndex = -1;  // -1: no caret drawn

private:
    std::shared_ptr<const TextLayoutResult> Layout(float pixelsPerUnit) const;
};

}  // namespace engine
