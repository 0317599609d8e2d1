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
    static constexpr const char* tips1 = "SlotFullTips";
    static constexpr const char* info_Tips = "RuneChestTips";

    Chest_UIWindow() = default;
    Chest_UIWindow(const Chest_UIWindow& o)
        : UIWindow(o),
          open_Button(o.open_Button),
          OpenET_Button(o.OpenET_Button),
          chestETNumber_Text(o.chestETNumber_Text),
          ETReward_UIWindow(o.ETReward_UIWindow),
          OpenInfo_Button(o.OpenInfo_Button),
          audioSource(o.audioSource),
          audioClip(o.audioClip) {}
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

    engine::UIEvent<>::Id listeners_[3] = {};
};
