/*
 * Shows one message at a time and hands a yes or no back to whoever opened the dialog.
 * OpenTipsWindow wires the answer buttons anew for each question, Answer runs the caller's
 * callback, and CloseTipsWindow hides the dialog and unwires them, while the acknowledge button is
 * wired once in Awake.
 */
#include "UI/TipWindow.h"

#include <memory>
#include <utility>

void TipWindow::OnCloned(const engine::CloneMap& map) {
    UIWindow::OnCloned(map);
    CopiedFields().Remap(*this, map);
}

void TipWindow::Awake() {
    UIWindow::Awake();
    if (engine::Button* read = Read_Button.get()) {
        engine::Ref<TipWindow> self(this);
        readListener_ = read->onClick.AddListener([self] {
            if (TipWindow* w = self.get()) w->CloseTipsWindow();
        });
    }
}

void TipWindow::OnDestroy() {
    if (engine::Button* read = Read_Button.get()) read->onClick.RemoveListener(readListener_);
    RemoveAllListeners();
}

void TipWindow::OpenTipsWindow(const std::string& message, std::function<void(bool)> callback, bool isAD) {
    SetVisible(true);
    if (message_Text) message_Text->text = message;
    // Handlers of an earlier opening must go first, or a dialog reopened before it was answered
    // would also call the earlier caller.
    RemoveAllListeners();
    // Has to test the callback before the std::move below empties it.
    SwitchShowState(!callback, isAD);
    if (!callback) return;
    // One record of this opening, shared by both answers; the close drops both handlers and with them
    // the record.
    auto answer = std::make_shared<std::function<void(bool)>>(std::move(callback));
    engine::Ref<TipWindow> self(this);
    if (Yes_Button)
        Yes_Button->onClick.AddListener([self, answer] {
            if (TipWindow* w = self.get()) w->Answer(*answer, true);
        });
    if (No_Button)
        No_Button->onClick.AddListener([self, answer] {
            if (TipWindow* w = self.get()) w->Answer(*answer, false);
        });
}

void TipWindow::Answer(const std::function<void(bool)>& callback, bool yes) {
    // The dialog is still showing while the caller reacts, and closes after it whatever the caller did.
    std::function<void(bool)> keep = callback;  // the close below drops the record holding it
    engine::Guarded("TipWindow answer", [&] { keep(yes); });
    CloseTipsWindow();
}

// Closing without an answer drops the callback uncalled: the caller then gets neither true nor
// false.
void TipWindow::CloseTipsWindow() {
    SetVisible(false);
    if (message_Text) message_Text->text.clear();
    RemoveAllListeners();
}

void TipWindow::SwitchShowState(bool isOnlyMessage, bool isAD) {
    if (Read_Button) Read_Button->gameObject()->SetActive(isOnlyMessage);
    if (Yes_Button) Yes_Button->gameObject()->SetActive(!isOnlyMessage);
    if (No_Button) No_Button->gameObject()->SetActive(!isOnlyMessage);
    // The message form sets these two as well, which changes nothing on screen while the yes
    // button above them is hidden.
    if (Yes_Text) Yes_Text->gameObject()->SetActive(!isAD);
    if (AD_Image) AD_Image->gameObject()->SetActive(isAD);
}

void TipWindow::RemoveAllListeners() {
    if (Yes_Button) Yes_Button->onClick.RemoveAllListeners();
    if (No_Button) No_Button->onClick.RemoveAllListeners();
}
