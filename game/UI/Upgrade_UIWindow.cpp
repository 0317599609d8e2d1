/*
 * Sells three upgrades, each for money or for a rewarded video. A button leads through BuyStep or
 * VideoStep to the _Add method of its upgrade, which raises the level in PlayerDataManager and
 * redraws that row through RefreshRow. Paying and watching share the same _Add method, so a video
 * raises the level just as a purchase does. The window reads levels, values and prices from the
 * managers each time it redraws and keeps no copy of the levels.
 */
#include "UI/Upgrade_UIWindow.h"

#include <string>

#include "AwardTrigger/AwardTriggerManager.h"
#include "PlayerDataManager.h"
#include "UI/WindowRows.h"

namespace {

PlayerDataManager* Data() { return PlayerDataManager::Instance(); }

// A row's refresh: both buttons hidden; with the data there, the shown value, and below the maximum
// the buttons and the next price (at the maximum the price label keeps its last text).
void RefreshRow(engine::Button* buy, engine::Button* video, engine::Text* value, PriceLabels& prices,
                engine::Text* price, bool hasData, const std::function<std::string()>& shown, bool belowMax,
                const std::function<std::int32_t()>& nextPrice) {
    // Hiding comes first so that both early returns, for missing data and for the maximum, leave
    // the row without buttons. That is what closes a finished upgrade to the player, since BuyStep
    // and VideoStep do not look at the level.
    if (buy) buy->gameObject()->SetActive(false);
    if (video) video->gameObject()->SetActive(false);
    if (!hasData) return;
    // The two functions are called only past their checks: shown() needs the data and nextPrice()
    // also a level below the maximum. The callers' lambdas dereference data unchecked and depend
    // on this order.
    if (value) value->text = shown();
    if (!belowMax) return;
    if (buy) buy->gameObject()->SetActive(true);
    if (video) video->gameObject()->SetActive(true);
    prices.Show(price, nextPrice());
}

}  // namespace

void Upgrade_UIWindow::OnCloned(const engine::CloneMap& map) {
    UIWindow::OnCloned(map);
    CopiedFields().Remap(*this, map);
}

void Upgrade_UIWindow::Start() {
    // The same seven buttons stand in the same order in OnDestroy; a button added here must be
    // added there too, or its listener is not handed back.
    WindowRows::Bind(this, listeners_,
                     {{open_Button, &Upgrade_UIWindow::OpenUpgrade_UIWindow},
                      {AwardLevel_Button, &Upgrade_UIWindow::OnAwardLevel},
                      {AwardLevelAD_Button, &Upgrade_UIWindow::OnAwardLevelAD},
                      {CapacityLevel_Button, &Upgrade_UIWindow::OnCapacityLevel},
                      {CapacityLevelAD_Button, &Upgrade_UIWindow::OnCapacityLevelAD},
                      {EarnLevel_Button, &Upgrade_UIWindow::OnEarnLevel},
                      {EarnLevelAD_Button, &Upgrade_UIWindow::OnEarnLevelAD}});
}

void Upgrade_UIWindow::OnDestroy() {
    WindowRows::Unbind(listeners_, {open_Button, AwardLevel_Button, AwardLevelAD_Button, CapacityLevel_Button,
                                    CapacityLevelAD_Button, EarnLevel_Button, EarnLevelAD_Button});
}

void Upgrade_UIWindow::OpenUpgrade_UIWindow() {
    ShowOnTop("OpenUpgrade_UIWindow");
    RefreshAllShow();
}

void Upgrade_UIWindow::CloseUpgrade_UIWindow() { SetVisible(false); }

void Upgrade_UIWindow::RefreshAllShow() {
    RefreshAwardLevel();
    RefreshCapacityLevel();
    RefreshEarnLevel();
}

void Upgrade_UIWindow::RefreshAwardLevel() {
    PlayerDataManager* data = Data();
    RefreshRow(
        AwardLevel_Button.get(), AwardLevelAD_Button.get(), currentAwardLevel_Text.get(), prices_,
        pricesAwardLevel_Text.get(), data != nullptr,
        [this, data] {
            // The function that supplies the level text also writes the two multiplier labels, so
            // they change only when player data is there. Without the award manager they read
            // "x0".
            AwardTriggerManager* awards = AwardTriggerManager::Instance();
            if (HighMultiple_Text)
                HighMultiple_Text->text = "x" + std::to_string(awards ? awards->GetHighMultiple() : 0);
            if (Multiple_Text) Multiple_Text->text = "x" + std::to_string(awards ? awards->GetMultiple() : 0);
            return std::to_string(data->currentAwardLevel());
        },
        data && data->currentAwardLevel() < data->MaxAwardLevel,
        [data] { return data->GetPrice_AwardLevel(); });
}

void Upgrade_UIWindow::RefreshCapacityLevel() {
    PlayerDataManager* data = Data();
    RefreshRow(
        CapacityLevel_Button.get(), CapacityLevelAD_Button.get(), currentCapacity_Text.get(), prices_,
        pricesCapacity_Text.get(), data != nullptr,
        [data] { return std::to_string(data->GetDropCoinCapacity()); },
        data && data->currentCapacityLevel() < data->MaxCapacityLevel,
        [data] { return data->GetPrice_CapacityLevel(); });
}

void Upgrade_UIWindow::RefreshEarnLevel() {
    PlayerDataManager* data = Data();
    RefreshRow(
        EarnLevel_Button.get(), EarnLevelAD_Button.get(), currentEarn_Text.get(), prices_,
        pricesEarnLevel_Text.get(), data != nullptr,
        [data] { return std::to_string(data->GetDropCoinEarn()); },
        data && data->currentEarnLevel() < data->MaxEarnLevel, [data] { return data->GetPrice_EarnLevel(); });
}

// Takes the price as a plain function pointer, so the lambdas passed in cannot capture anything
// and fetch the data themselves, unchecked. The test for data therefore has to come before price()
// is called.
void Upgrade_UIWindow::BuyStep(std::int32_t (*price)(), void (Upgrade_UIWindow::*raise)()) {
    if (!Data()) return;
    // Fixed before the raise, because the price follows the level: going from level 3 to 4, the
    // player pays the price shown at 3, while the refreshed label already shows the one for 4.
    std::int32_t cost = price();
    if (!WindowRows::IsEnoughMoney(cost, tips1_Key)) return;
    (this->*raise)();
    WindowRows::Pay(cost);
}

// No price and no money check here. The callback holds a Ref and does nothing if the window is
// gone when it runs; raise is a member pointer copied into the callback, so it stays valid after
// this call returns.
void Upgrade_UIWindow::VideoStep(void (Upgrade_UIWindow::*raise)()) {
    engine::Ref<Upgrade_UIWindow> self(this);
    WindowRows::PlayVideo([self, raise] {
        if (Upgrade_UIWindow* w = self.get()) (w->*raise)();
    });
}

void Upgrade_UIWindow::OnAwardLevel() {
    BuyStep([] { return Data()->GetPrice_AwardLevel(); }, &Upgrade_UIWindow::_AddAwardLevel);
}
void Upgrade_UIWindow::OnAwardLevelAD() { VideoStep(&Upgrade_UIWindow::_AddAwardLevel); }
void Upgrade_UIWindow::OnCapacityLevel() {
    BuyStep([] { return Data()->GetPrice_CapacityLevel(); }, &Upgrade_UIWindow::_AddCapacityLevel);
}
void Upgrade_UIWindow::OnCapacityLevelAD() { VideoStep(&Upgrade_UIWindow::_AddCapacityLevel); }
void Upgrade_UIWindow::OnEarnLevel() {
    BuyStep([] { return Data()->GetPrice_EarnLevel(); }, &Upgrade_UIWindow::_AddEarnLevel);
}
void Upgrade_UIWindow::OnEarnLevelAD() { VideoStep(&Upgrade_UIWindow::_AddEarnLevel); }

// The level must be written before the refresh, which reads it back for the label, the price and
// the test against the maximum. Without player data nothing is raised and the refresh just hides
// the buttons.
void Upgrade_UIWindow::_AddAwardLevel() {
    if (PlayerDataManager* data = Data()) data->currentAwardLevel(data->currentAwardLevel() + 1);
    RefreshAwardLevel();
}

void Upgrade_UIWindow::_AddCapacityLevel() {
    if (PlayerDataManager* data = Data()) data->currentCapacityLevel(data->currentCapacityLevel() + 1);
    RefreshCapacityLevel();
}

void Upgrade_UIWindow::_AddEarnLevel() {
    if (PlayerDataManager* data = Data()) data->currentEarnLevel(data->currentEarnLevel() + 1);
    // Redraws this row alone; the other two rows depend on levels that did not change here.
    RefreshEarnLevel();
}
