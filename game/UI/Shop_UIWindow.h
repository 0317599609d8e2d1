#pragma once
#include <cstdint>

#include "UI/PriceLabels.h"
#include "UI/UIWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// Sells one chest, ten chests and one drop coin for money, each at the price its daily purchase count
// reaches, sold out at the count's maximum until the daily reset; ten chests and ten drop coins can
// also be had for a rewarded video, which neither costs money nor counts as a purchase.
class Shop_UIWindow : public UIWindow {
    ZORBEL_COMPONENT(Shop_UIWindow)
  public:
    static constexpr const char* tips1_Key = "NotEnoughMoney";
    static constexpr const char* tips2_DropCoinFull = "DropCoinFull";

    Shop_UIWindow() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&Shop_UIWindow::open_Button, &Shop_UIWindow::Chest_Button,
                              &Shop_UIWindow::pricesChest_Text, &Shop_UIWindow::BanBuyShow_Chest,
                              &Shop_UIWindow::Chest10_Button, &Shop_UIWindow::Chest10AD_Button,
                              &Shop_UIWindow::pricesChest10_Text, &Shop_UIWindow::BanBuyShow_Chest10,
                              &Shop_UIWindow::DropCoin_Button, &Shop_UIWindow::DropCoinAD_Button,
                              &Shop_UIWindow::pricesDropCoin_Text, &Shop_UIWindow::BanBuyShow_DropCoin);
    }
    Shop_UIWindow(const Shop_UIWindow& o) : UIWindow(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override;

    engine::Ref<engine::Button> open_Button;
    engine::Ref<engine::Button> Chest_Button;
    engine::Ref<engine::Text> pricesChest_Text;
    engine::Ref<engine::GameObject> BanBuyShow_Chest;
    engine::Ref<engine::Button> Chest10_Button;
    engine::Ref<engine::Button> Chest10AD_Button;
    engine::Ref<engine::Text> pricesChest10_Text;
    engine::Ref<engine::GameObject> BanBuyShow_Chest10;
    engine::Ref<engine::Button> DropCoin_Button;
    engine::Ref<engine::Button> DropCoinAD_Button;
    engine::Ref<engine::Text> pricesDropCoin_Text;
    engine::Ref<engine::GameObject> BanBuyShow_DropCoin;

    void OpenShop_UIWindow();
    void CloseShop_UIWindow();

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void RefreshAllShow();
    void OnChest();
    void OnChest10();
    void OnChest10AD();
    void OnDropCoin();
    void OnDropCoinAD();
    void RefreshChest();
    void RefreshChest10();
    void RefreshDropCoin();
    void _AddChest();
    void _AddChest10(bool isAD);
    void _AddDropCoin(bool isAD);

    engine::UIEvent<>::Id listeners_[6] = {};
    PriceLabels prices_;
};
