/*
 * Each paid button runs the same steps: read the price, check the money, hand over the goods, then
 * pay. The video buttons hand over their goods from a callback instead and leave the purchase
 * counts alone. Counts and prices live in PlayerDataManager, the goods in ChestManager and
 * DropCoinManager, so this window holds no count of its own. Handing over goods ends in a refresh
 * of the row concerned, while opening the window redraws the three rows together.
 */
#include "UI/Shop_UIWindow.h"

#include "ChestManager.h"
#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "PlayerDataManager.h"
#include "UI/WindowRows.h"

namespace {

PlayerDataManager* Data() { return PlayerDataManager::Instance(); }

}  // namespace

void Shop_UIWindow::OnCloned(const engine::CloneMap& map) {
    UIWindow::OnCloned(map);
    CopiedFields().Remap(*this, map);
}

void Shop_UIWindow::Start() {
    // Six rows fill the six slots of listeners_, and OnDestroy lists the same buttons in the same
    // order; a new button needs an entry in both lists and a larger array.
    WindowRows::Bind(this, listeners_,
                     {{open_Button, &Shop_UIWindow::OpenShop_UIWindow},
                      {Chest_Button, &Shop_UIWindow::OnChest},
                      {Chest10_Button, &Shop_UIWindow::OnChest10},
                      {Chest10AD_Button, &Shop_UIWindow::OnChest10AD},
                      {DropCoin_Button, &Shop_UIWindow::OnDropCoin},
                      {DropCoinAD_Button, &Shop_UIWindow::OnDropCoinAD}});
}

void Shop_UIWindow::OnDestroy() {
    WindowRows::Unbind(listeners_, {open_Button, Chest_Button, Chest10_Button, Chest10AD_Button,
                                    DropCoin_Button, DropCoinAD_Button});
}

void Shop_UIWindow::OpenShop_UIWindow() {
    ShowOnTop("OpenShop_UIWindow");
    // The daily reset comes before the redraw, otherwise the rows would open with the counts and
    // prices from before it.
    if (PlayerDataManager* data = Data()) data->TryDailyRefresh();
    RefreshAllShow();
}

void Shop_UIWindow::CloseShop_UIWindow() { SetVisible(false); }

void Shop_UIWindow::RefreshAllShow() {
    RefreshChest();
    RefreshChest10();
    RefreshDropCoin();
}

void Shop_UIWindow::RefreshChest() {
    PlayerDataManager* data = Data();
    // Without player data the && yields false, the same flag as at the maximum. The price goes in
    // as a function because it dereferences data unchecked; reading it here as a value would fail
    // in that case.
    WindowRows::RefreshSoldOut(Chest_Button.get(), BanBuyShow_Chest.get(), prices_, pricesChest_Text.get(),
                               data && data->currentChestLevel() < data->MaxChestLevel,
                               [data] { return data->GetPrice_ChestLevel(); });
}

void Shop_UIWindow::RefreshChest10() {
    PlayerDataManager* data = Data();
    WindowRows::RefreshSoldOut(Chest10_Button.get(), BanBuyShow_Chest10.get(), prices_,
                               pricesChest10_Text.get(),
                               data && data->currentChest10Level() < data->MaxChest10Level,
                               [data] { return data->GetPrice_Chest10Level(); });
}

void Shop_UIWindow::RefreshDropCoin() {
    PlayerDataManager* data = Data();
    WindowRows::RefreshSoldOut(DropCoin_Button.get(), BanBuyShow_DropCoin.get(), prices_,
                               pricesDropCoin_Text.get(),
                               data && data->currentDropCoinLevel() < data->MaxDropCoinLevel,
                               [data] { return data->GetPrice_DropCoinLevel(); });
}

void Shop_UIWindow::OnChest() {
    PlayerDataManager* data = Data();
    if (!data) return;
    // Kept in a local because _AddChest raises the count that the price depends on; asking again
    // after it would charge the price of the next purchase.
    std::int32_t price = data->GetPrice_ChestLevel();
    if (!WindowRows::IsEnoughMoney(price, tips1_Key)) return;
    _AddChest();
    WindowRows::Pay(price);
}

void Shop_UIWindow::OnChest10() {
    PlayerDataManager* data = Data();
    if (!data) return;
    std::int32_t price = data->GetPrice_Chest10Level();
    if (!WindowRows::IsEnoughMoney(price, tips1_Key)) return;
    _AddChest10(false);
    WindowRows::Pay(price);
}

void Shop_UIWindow::OnChest10AD() {
    // The callback may run after the window is destroyed, so it holds a Ref and then gives
    // nothing.
    engine::Ref<Shop_UIWindow> self(this);
    WindowRows::PlayVideo([self] {
        if (Shop_UIWindow* w = self.get()) w->_AddChest10(true);
    });
}

void Shop_UIWindow::OnDropCoin() {
    PlayerDataManager* data = Data();
    if (!data) return;
    std::int32_t price = data->GetPrice_DropCoinLevel();
    // Too little money is told first, also when the stock is full.
    if (!WindowRows::IsEnoughMoney(price, tips1_Key)) return;
    DropCoinManager* loop = DropCoinManager::Instance();
    // A missing manager is treated like a full stock: the player gets the tip and keeps the money.
    if (!loop || loop->IsDropCoinFull()) {
        WindowRows::Tip(tips2_DropCoinFull);
        return;
    }
    _AddDropCoin(false);
    WindowRows::Pay(price);
}

void Shop_UIWindow::OnDropCoinAD() {
    // Tested before the video starts, so a full stock costs the player no viewing.
    DropCoinManager* loop = DropCoinManager::Instance();
    if (!loop || loop->IsDropCoinFull()) {
        WindowRows::Tip(tips2_DropCoinFull);
        return;
    }
    engine::Ref<Shop_UIWindow> self(this);
    WindowRows::PlayVideo([self] {
        if (Shop_UIWindow* w = self.get()) w->_AddDropCoin(true);
    });
}

void Shop_UIWindow::_AddChest() {
    if (PlayerDataManager* data = Data()) data->currentChestLevel(data->currentChestLevel() + 1);
    if (ChestManager* chests = ChestManager::Instance()) chests->AddChest(1);
    RefreshChest();
}

// Ten chests are added on either path; isAD decides only whether the count rises, so a video
// leaves the price of the next paid purchase as it was.
void Shop_UIWindow::_AddChest10(bool isAD) {
    if (PlayerDataManager* data = Data(); data && !isAD)
        data->currentChest10Level(data->currentChest10Level() + 1);
    if (ChestManager* chests = ChestManager::Instance()) chests->AddChest(10);
    RefreshChest10();
}

void Shop_UIWindow::_AddDropCoin(bool isAD) {
    if (PlayerDataManager* data = Data(); data && !isAD)
        data->currentDropCoinLevel(data->currentDropCoinLevel() + 1);
    // The stock's own limit cuts what goes past its capacity.
    if (DropCoinManager* loop = DropCoinManager::Instance()) loop->AddDropCoin(isAD ? 10 : 1);
    RefreshDropCoin();
}
