/*
 * Edits a line of text at a caret and shows it through a Text and a placeholder. The text is held
 * twice: as code points for editing and caret positions, and as UTF-8 for display and callbacks;
 * Apply changes both together. The setters, Insert and ProcessKey hand it a new text, which it
 * filters, cuts to the limit and reports if it really changed. Insert and ProcessKey work only
 * while the field has focus, which ActivateInputField gives and DeactivateInputField takes away.
 */
#include "engine/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Text.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/UISystem.h"

namespace engine {

// Focus, caret and blink time are not copied, so a clone does not take over an edit in progress.
InputField::InputField(const InputField& o)
    : Selectable(o),
      textComponent(o.textComponent),
      placeholder(o.placeholder),
      contentType(o.contentType),
      lineType(o.lineType),
      onValueChanged(o.onValueChanged),
      onEndEdit(o.onEndEdit),
      text_(o.text_),
      chars_(o.chars_),
      limit_(o.limit_) {}

void InputField::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    // Until this runs, the copy still refers to the source's own text and placeholder.
    map.Remap(textComponent);
    map.Remap(placeholder);
}

std::u32string InputField::Filter(std::u32string_view in) const {
    std::u32string out;
    for (char32_t c : in) {
        // One line: no line breaks, tabs or other control characters.
        if (c < 0x20 || c == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

void InputField::Apply(std::u32string t, bool notify) {
    t = Filter(t);
    // Counts code points, not bytes; 0 means no limit.
    if (limit_ > 0 && t.size() > static_cast<std::size_t>(limit_)) t.resize(static_cast<std::size_t>(limit_));
    caret_ = std::clamp(caret_, 0, static_cast<int>(t.size()));
    // Compared after filtering and cutting, so setting "ab" plus a line break over "ab" is no
    // change and calls nobody.
    if (t == chars_) {
        UpdateDisplay();
        return;
    }
    chars_ = std::move(t);
    text_ = EncodeUtf8(chars_);
    UpdateDisplay();
    // Comes last, so a listener finds the text, caret and display already up to date.
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(const std::string& t) { Apply(DecodeUtf8(t), true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Apply(DecodeUtf8(t), false); }

void InputField::SetCharacterLimit(int n) {
    limit_ = std::max(0, n);
    // A lower limit cuts the present text at once and reports the change.
    Apply(chars_, true);
}

void InputField::SetCaretPosition(int p) {
    caret_ = std::clamp(p, 0, static_cast<int>(chars_.size()));
    blink_ = 0;
    UpdateDisplay();
}

void InputField::Insert(const std::string& utf8) {
    if (!focused_ || !IsInteractable()) return;
    // Filtered and cut before the insertion, because the caret moves by what really goes in. With
    // a limit of 5 and 4 characters present, "xyz" adds only "x" and the caret moves by 1; left to
    // Apply, the cut would take the end of the old text instead.
    std::u32string add = Filter(DecodeUtf8(utf8));
    if (limit_ > 0) {
        std::size_t room = chars_.size() >= static_cast<std::size_t>(limit_) ? 0 : limit_ - chars_.size();
        if (add.size() > room) add.resize(room);
    }
    if (add.empty()) return;
    std::u32string t = chars_;
    t.insert(static_cast<std::size_t>(caret_), add);
    caret_ += static_cast<int>(add.size());
    blink_ = 0;
    Apply(std::move(t), true);
}

void InputField::ProcessKey(EditKey key) {
    if (!focused_) return;
    std::u32string t = chars_;
    blink_ = 0;
    switch (key) {
        case EditKey::Backspace:
            if (caret_ > 0) {
                // The caret stands between characters: at 2 in "abc" this removes "b" (index 1)
                // and leaves the caret at 1.
                t.erase(static_cast<std::size_t>(caret_ - 1), 1);
                --caret_;
                Apply(std::move(t), true);
            }
            break;
        case EditKey::Delete:
            if (caret_ < static_cast<int>(t.size())) {
                t.erase(static_cast<std::size_t>(caret_), 1);
                Apply(std::move(t), true);
            }
            break;
        // Needs no check at either end, since SetCaretPosition clamps.
        case EditKey::Left: SetCaretPosition(caret_ - 1); break;
        case EditKey::Right: SetCaretPosition(caret_ + 1); break;
        case EditKey::Home: SetCaretPosition(0); break;
        case EditKey::End: SetCaretPosition(static_cast<int>(chars_.size())); break;
        case EditKey::Submit:
        case EditKey::Cancel:
            if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
                es->SetSelectedGameObject(nullptr);  // deselecting ends the edit
            // Does nothing if the deselection has already ended the edit; without an event system,
            // or with another object selected, this call ends it.
            DeactivateInputField();
            break;
    }
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || focused_) return;
    // Set before the selection below, so a call back into this method returns at once.
    focused_ = true;
    caret_ = static_cast<int>(chars_.size());
    blink_ = 0;
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    if (auto* ui = UISystem::Find()) ui->SetTextInput(true);
    UpdateDisplay();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the callback, so a listener that deactivates the field again does not get a
    // second end of edit.
    focused_ = false;
    if (auto* ui = UISystem::Find()) ui->SetTextInput(false);
    UpdateDisplay();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

// Shown for the first half of each second: a blink time of 2.3 shows it, 2.7 hides it. Edits reset
// the time to 0, so the caret is visible right after a key.
bool InputField::caretVisible() const { return focused_ && std::fmod(blink_, 1.f) < 0.5f; }

Rect InputField::caretRect() const {
    Text* t = textComponent.get();
    return t && t->rectTransform() ? t->CaretLocalRect(caret_) : Rect{};
}

void InputField::UpdateDisplay() {
    if (Text* t = textComponent.get()) {
        t->supportRichText = false;  // what the player typed is shown as typed
        t->text = text_;
        t->caretIndex = caretVisible() ? caret_ : -1;
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(chars_.empty() && !focused_);
}

void InputField::Tick(float dt) {
    blink_ += dt;
    UpdateDisplay();
}

void InputField::EngineActivate(bool running) {
    Selectable::EngineActivate(running);
    // Switched off (or torn down with its scene): focus goes quietly, no end-of-edit callback
    // into code that may be going away too.
    if (!running && focused_) {
        focused_ = false;
        if (auto* ui = UISystem::Find()) ui->SetTextInput(false);
    }
    UpdateDisplay();
}

}  // namespace engine
