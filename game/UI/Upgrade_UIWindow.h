#pragma once
#include "UI/PriceLabels.h"
#include "UI/UIWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// Raises the three lasting levels one step at a time, for the price of the next step or for a
// rewarded video: the award level (the zones' multiples), the capacity level (the drop-coin stock's
// size) and the earn level (a coin's base earning). At a level's maximum both its buttons go.
class Upgrade_UIWindow : public UIWindow {
    ZORBEL_COMPONENT(Upgrade_UIWindow)
  public:
    static constexpr const char* tips1_Key = "NotEnoughMoney";

    Upgrade_UIWindow() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&Upgrade_UIWindow::open_Button, &Upgrade_UIWindow::AwardLevel_Button,
                              &Upgrade_UIWindow::AwardLevelAD_Button,
                              &Upgrade_UIWindow::currentAwardLevel_Text,
                              &Upgrade_UIWindow::pricesAwardLevel_Text, &Upgrade_UIWindow::HighMultiple_Text,
                              &Upgrade_UIWindow::Multiple_Text, &Upgrade_UIWindow::CapacityLevel_Button,
                              &Upgrade_UIWindow::CapacityLevelAD_Button,
                              &Upgrade_UIWindow::currentCapacity_Text, &Upgrade_UIWindow::pricesCapacity_Text,
                              &Upgrade_UIWindow::EarnLevel_Button, &Upgrade_UIWindow::EarnLevelAD_Button,
                              &Upgrade_UIWindow::currentEarn_Text, &Upgrade_UIWindow::pricesEarnLevel_Text);
    }
    Upgrade_UIWindow(const Upgrade_UIWindow& o) : UIWindow(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Button> open_Button;
    engine::Ref<engine::Button> AwardLevel_Button;
    engine::Ref<engine::Button> AwardLevelAD_Button;
    engine::Ref<engine::Text> currentAwardLevel_Text;
    engine::Ref<engine::Text> pricesAwardLevel_Text;
    engine::Ref<engine::Text> HighMultiple_Text;
    engine::Ref<engine::Text> Multiple_Text;
    engine::Ref<engine::Button> CapacityLevel_Button;
    engine::Ref<engine::Button> CapacityLevelAD_Button;
    engine::Ref<engine::Text> currentCapacity_Text;
    engine::Ref<engine::Text> pricesCapacity_Text;
    engine::Ref<engine::Button> EarnLevel_Button;
    engine::Ref<engine::Button> EarnLevelAD_Button;
    engine::Ref<engine::Text> currentEarn_Text;
    engine::Ref<engine::Text> pricesEarnLevel_Text;

    void OpenUpgrade_UIWindow();
    void CloseUpgrade_UIWindow();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void RefreshAllShow();
    void OnAwardLevel();
    void OnAwardLevelAD();
    void OnCapacityLevel();
    void OnCapacityLevelAD();
    void OnEarnLevel();
    void OnEarnLevelAD();
    void RefreshAwardLevel();
    void RefreshCapacityLevel();
    void RefreshEarnLevel();
    void _AddAwardLevel();
    void _AddCapacityLevel();
    void _AddEarnLevel();
    // Buys one step: the price read first, the money checked, the step raised, the money taken last.
    void BuyStep(std::int32_t (*price)(), void (Upgrade_UIWindow::*raise)());
    void VideoStep(void (Upgrade_UIWindow::*raise)());

    engine::UIEvent<>::Id listeners_[7] = {};
    PriceLabels prices_;
};
