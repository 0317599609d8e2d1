#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Text;

// A single-line text entry. A click focuses it and starts the platform's text input; typed text
// is inserted at the caret, up to characterLimit characters (0: no limit). onValueChanged fires
// on every change of the text, onEndEdit when editing ends (submit key, or a press elsewhere).
// The text is shown in plain mode: tags typed by the player are not interpreted.
class InputField : public Selectable, public IPointerClickHandler,
                   public IDeselectHandler,
                   public ITextInputHandler {
    ZORBEL_COMPONENT(InputField)
public:
    enum class ContentType { Standard };
    enum class LineType { SingleLine };

    InputField() = default;
    InputField(const InputField& o);
    void OnCloned(const CloneMap& map) override;

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    // Applies the character limit and the single-line rule like typing does.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    int characterLimit() const { return limit_; }
    void SetCharacterLimit(int n);

    bool isFocused() const { return focused_; }
    int caretPosition() const { return caret_; }  // in characters
    void SetCaretPosition(int p);
    void ActivateInputField();
    void DeactivateInputField();

    void Insert(const std::string& utf8);
    void ProcessKey(EditKey key);
    // Whether the caret shows this frame, and its rectangle in the text's local units.
    bool caretVisible() const;
    Rect caretRect() const;

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override { Insert(utf8); }
    void OnEditKey(EditKey key) override { ProcessKey(key); }
    void UpdateDisplay();
    void Tick(float unscaledDelta) override;

protected:
    void EngineActivate(bool running) override;

private:
    void Apply(std::u32string t, bool notify);
    std::u32string Filter(std::u32string_view in) const;
    std::string text_;
    std::u32string chars_;
    int limit_ = 0;
    int caret_ = 0;
    bool focused_ = false;
    float blink_ = 0;
};

}  // namespace engine
