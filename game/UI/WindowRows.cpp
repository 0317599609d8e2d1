/*
 * Carries out the shared row work on top of three services: the coin manager, the tip manager and
 * the advert wrapper. Each is looked up at the moment of the call, so a caller needs no set-up
 * beyond the service itself. Checking the money and taking it are separate steps, so a caller
 * checks first and pays afterwards.
 */
#include "UI/WindowRows.h"

#include "Currency/GoldCoinManager.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "Taptap/TaptapInit.h"
#include "TipsManager.h"

namespace WindowRows {

void RefreshSoldOut(engine::Button* buy, engine::GameObject* soldOut, PriceLabels& prices,
                    engine::Text* price, bool available, const std::function<std::int32_t()>& currentPrice) {
    if (buy) buy->gameObject()->SetActive(false);
    if (soldOut) soldOut->SetActive(true);
    if (!available) return;
    if (buy) buy->gameObject()->SetActive(true);
    if (soldOut) soldOut->SetActive(false);
    // The price is asked for only when the row is available, so currentPrice need not handle a
    // sold-out item.
    prices.Show(price, currentPrice());
}

bool IsEnoughMoney(std::int32_t price, const char* tipKey) {
    GoldCoinManager* money = GoldCoinManager::Instance.get();
    // Without a money service the answer is the same as for too little money, tip included.
    if (money && money->IsEnoughCurrency(price)) return true;
    Tip(tipKey);
    return false;
}

void Pay(std::int32_t price) {
    if (GoldCoinManager* money = GoldCoinManager::Instance.get()) money->Deduct(price);
}

void Tip(const char* key) {
    if (TipsManager* tips = TipsManager::Instance.get())
        tips->ShowTip(Common::LanguageManager::GetStringByKey(key));
    else
        engine::Debug::LogError(std::string("no tip service for \"") + key + "\"");
}

void PlayVideo(std::function<void()> onReward) {
    TaptapInit* taptap = TaptapInit::Instance();
    if (!taptap) {
        engine::Debug::LogError("no rewarded video service; nothing is granted");
        return;
    }
    taptap->PlayRewardVideoAd(std::move(onReward));
}

}  // namespace WindowRows
