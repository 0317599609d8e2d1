#pragma once
#include <functional>
#include <string>

#include "UI/UIWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The tip dialog, in three forms: a message with one acknowledge button, a yes/no question whose
// answer goes to the caller, and the same question with the advert mark on the yes button. Only
// TipsManager opens it.
class TipWindow : public UIWindow {
    ZORBEL_COMPONENT(TipWindow)
  public:
    TipWindow() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&TipWindow::message_Text, &TipWindow::Yes_Button, &TipWindow::No_Button,
                              &TipWindow::Read_Button, &TipWindow::Yes_Text, &TipWindow::AD_Image);
    }
    TipWindow(const TipWindow& o) : UIWindow(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Text> message_Text;
    engine::Ref<engine::Button> Yes_Button;
    engine::Ref<engine::Button> No_Button;
    engine::Ref<engine::Button> Read_Button;
    // Yes_Button的具体显示
    engine::Ref<engine::Text> Yes_Text;
    engine::Ref<engine::Image> AD_Image;

    // No callback: the message form. A callback: the question, answered true for yes, false for no.
    void OpenTipsWindow(const std::string& message, std::function<void(bool)> callback, bool isAD);
    void CloseTipsWindow();

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void SwitchShowState(bool isOnlyMessage, bool isAD);
    // The answer handlers only: the acknowledge button keeps its close for the dialog's life.
    void RemoveAllListeners();
    void Answer(const std::function<void(bool)>& callback, bool yes);

    engine::UIEvent<>::Id readListener_ = 0;
};
