#pragma once
#include <memory>

#include "UI/UIWindow.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class BuyETReturn_UIWindow;

// Shows the chests owned and opens one at a time onto the board's first empty slot, handing the new
// trigger to the chest reward window.
class Chest_UIWindow : public UIWindow {
    ZORBEL_COMPONENT(Chest_UIWindow)
  public:
    // Passed to WindowRows::Tip when the board has no empty slot; info_Tips is what the info
    // button passes.
    static constexpr const char* tips1 = "SlotFullTips";
    static constexpr const char* info_Tips = "RuneChestTips";

    Chest_UIWindow() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&Chest_UIWindow::open_Button, &Chest_UIWindow::OpenET_Button,
                              &Chest_UIWindow::chestETNumber_Text, &Chest_UIWindow::ETReward_UIWindow,
                              &Chest_UIWindow::OpenInfo_Button, &Chest_UIWindow::audioSource,
                              &Chest_UIWindow::audioClip);
    }
    Chest_UIWindow(const Chest_UIWindow& o) : UIWindow(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Button> open_Button;
    engine::Ref<engine::Button> OpenET_Button;
    engine::Ref<engine::Text> chestETNumber_Text;
    engine::Ref<BuyETReturn_UIWindow> ETReward_UIWindow;
    engine::Ref<engine::Button> OpenInfo_Button;
    // The creak of a chest that opens, at the effect volume.
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;

    void OpenChest_UIWindow();
    void CloseChest_UIWindow();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void RefreshAllShow() { RefreshChest(); }
    void RefreshChest();
    void OpenChestET();
    void OnInfoTips();

    // One id for each of the three buttons bound in Start; a further button needs a larger array.
    engine::UIEvent<>::Id listeners_[3] = {};
};
