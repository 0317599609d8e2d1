#include "Scene/AutoPlayer.h"

#include "ChestManager.h"
#include "PlayerDataManager.h"
#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "Scene/MainScene.h"
#include "Scene/WindowPress.h"
#include "UI/BuyETReturn_UIWindow.h"
#include "UI/Chest_UIWindow.h"
#include "UI/Set_UIWindow.h"
#include "UI/Shop_UIWindow.h"
#include "Taptap/TaptapInit.h"
#include "TipsManager.h"
#include "UI/TipWindow.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "platform/AdvertOverlay.h"
#include "platform/IntervalReward.h"
#include "platform/PlatformServices.h"

#include <algorithm>
#include <cstdio>

namespace {

std::int32_t Money() { return GoldCoinManager::Instance ? GoldCoinManager::Instance->GetValue() : 0; }

bool Press(engine::Button* b) { return PressShown(b); }

// A video gets this long (a minute of frames) to open, play and be closed.
constexpr std::int32_t kVideoFrames = 3600;
// Whether the advert service is up, or never will be (no sign-in, no service on this build): a player
// asks for a video once the game can play one, not in the first frames while it signs in.
bool AdvertsSettled() {
    TaptapInit* taptap = TaptapInit::Instance();
    if (!taptap || taptap->signInState() == TaptapInit::SignIn::Failed) return true;
    if (taptap->signInState() != TaptapInit::SignIn::SignedIn) return false;
    TaptapAD* ad = taptap->taptapAD.get();
    return !ad || !platform::PlatformServices::adverts || ad->currentAd() != nullptr;
}

// Game seconds after which the stock's start-up claim has run.
constexpr float kStartClaimSettled = 1.5f;

engine::Button* CloseOf(const engine::Component* window) { return CloseButtonOf(window); }

}  // namespace

// For example "play 2 total 30 best 45 money 120 stock 8".
std::string AutoPlayer::Format(const PlayLine& l) {
    return "play " + std::to_string(l.play) + " total " + std::to_string(l.total) + " best " +
           std::to_string(l.best) + " money " + std::to_string(l.money) + " stock " + std::to_string(l.stock);
}

double AutoPlayer::secondsPlayed() const { return _endedAt >= 0 ? _endedAt : engine::Time::timeAsDouble(); }

std::string AutoPlayer::Summary() const {
    char line[160];
    std::snprintf(line, sizeof line, "played %d plays in %.0f s of game time, waited %lld s", _played,
                  secondsPlayed(), static_cast<long long>(secondsWaited()));
    return line;
}

// The refill and the shop's day count the game's time, so a headless run (far faster than the wall
// clock) earns coins and meets new days at a player's pace, and a wait for the next coin moves that
// time on.
void AutoPlayer::UseGameClock() {
    if (_clock) return;
    DropCoinManager* loop = DropCoinManager::Instance();
    if (!loop || !loop->dailyReward) return;
    // An earlier run on this folder may have waited past the wall clock: this one goes on from there.
    PlayerDataManager* data = PlayerDataManager::Instance();
    std::int64_t last = 0;
    for (platform::IntervalReward* r : {loop->dailyReward.get(), data ? data->dailyRefresh.get() : nullptr})
        if (r && !r->earnedRewards().empty()) last = std::max(last, r->earnedRewards().back().earnedAt);
    _clock = std::make_shared<AutoPlayClock>(last);
    loop->dailyReward->SetClock(_clock);
    // The shop's day too: its prices reset on each new day of game time.
    if (data && data->dailyRefresh) data->dailyRefresh->SetClock(_clock);
}

void AutoPlayer::Start() {
    _policy.onStep = [this](const std::string& line) { Step(line); };
    if (playerPolicy) {
        // A new player's board: what the game itself placed, then what the money buys between plays.
        _phase = Phase::Managing;
    } else if (runesToBuy > 0) {
        // The shop itself asks for the day's claim when it opens, so it sells from the first frame.
        _phase = Phase::Shopping;
    } else {
        FillBoard();
    }
    if (!giftCode.empty()) {
        _afterRedeem = _phase;
        _phase = Phase::Redeeming;
    }
    _loop = DropCoinManager::Instance();
    if (DropCoinManager* loop = _loop.get())
        _resultListener = loop->OpenPlayResult_UIWindow.Subscribe([this](std::int32_t total, std::int32_t) {
            _lastTotal = total;
            _resultOpened = true;
        });
}

void AutoPlayer::OnDestroy() {
    if (DropCoinManager* loop = _loop.get())
        loop->OpenPlayResult_UIWindow.Unsubscribe(_resultListener);
}

void AutoPlayer::FillBoard() {
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board) return;
    // The break matters: if no trigger is handed out while a slot is still free, the condition
    // alone would keep the loop going.
    while (board->IsCanGetEffectTrigger())
        if (!board->GetEffectTrigger_RandomUnlock()) break;
}

void AutoPlayer::Update() {
    DropCoinManager* loop = _loop.get();
    if (!loop || done()) return;
    UseGameClock();
    if (_wait > 0) {
        --_wait;
        return;
    }
    switch (_phase) {
        case Phase::Redeeming:
            Redeem();
            return;
        case Phase::Video:
            if (!WatchVideo()) _phase = Phase::Dropping;
            return;
        case Phase::Shopping:
            Shop();
            return;
        case Phase::OpeningChests:
            OpenChests();
            return;
        case Phase::BuyingCoin:
            if (!BuyCoin()) _phase = _afterCoin;
            return;
        case Phase::Managing:
            if (loop->isDropStart() || _policy.Step()) return;
            _phase = Phase::Idle;
            [[fallthrough]];
        case Phase::Idle: {
            if (loop->isDropStart()) return;
            if (loop->currentDropCoinAmount() <= 0 && !watchVideos) {
                _afterCoin = Phase::Idle;
                GetCoin();
                return;
            }
            _dropped = 0;
            _resultOpened = false;
            _phase = Phase::Dropping;
            [[fallthrough]];
        }
        case Phase::Dropping: {
            if (loop->currentDropCoinAmount() <= 0 && watchVideos) {
                if (!AdvertsSettled() && ++_advertWaitFrames <= kVideoFrames) return;
                // Ask as a player does: the drop button, then yes to the question.
                _stockBeforeVideo = loop->currentDropCoinAmount();
                if (engine::Button* drop = loop->drop_Button.get()) drop->onClick.Invoke();
                TipWindow* tip = ShownTip();
                if (tip && tip->Yes_Button) {
                    tip->Yes_Button->onClick.Invoke();
                    _videoFrames = 0;
                    _phase = Phase::Video;
                    return;
                }
                engine::Debug::LogWarning("AutoPlayer: the empty stock asked nothing; waiting for the refill");
            }
            if (loop->currentDropCoinAmount() <= 0) {
                _afterCoin = Phase::Dropping;
                GetCoin();
                return;
            }
            if (engine::Button* drop = loop->drop_Button.get()) drop->onClick.Invoke();
            ++_dropped;
            if (_dropped >= coinsPerPlay)
                _phase = Phase::Playing;
            else
                _wait = dropGapFrames;
            return;
        }
        case Phase::Playing: {
            if (!_resultOpened || loop->isDropStart()) return;
            PlayLine line;
            line.play = ++_played;
            line.total = _lastTotal;
            line.best = loop->GetBestRecord();
            line.money = GoldCoinManager::Instance ? GoldCoinManager::Instance->GetValue() : 0;
            line.stock = loop->currentDropCoinAmount();
            if (_played >= plays) _endedAt = engine::Time::timeAsDouble();
            if (onPlay) onPlay(line);
            _phase = Phase::Result;
            _wait = 1;
            return;
        }
        case Phase::Result: {
            if (engine::Button* close = MainScene::ResultButton()) close->onClick.Invoke();
            _phase = playerPolicy ? Phase::Managing : Phase::Idle;
            return;
        }
    }
}

void AutoPlayer::Step(const std::string& line) const {
    if (onStep) onStep(line);
}

// One press per frame, as a player's would be.
void AutoPlayer::Shop() {
    Shop_UIWindow* shop = _shop.get();
    DropCoinManager* loop = DropCoinManager::Instance();
    ChestManager* chests = ChestManager::Instance();
    // Without a shop the run is not given up: OpenChests still gets its turn and leads on to Idle.
    if (!shop || !loop || !chests) {
        Step("no shop to buy in");
        _phase = Phase::OpeningChests;
        return;
    }
    if (!shop->IsRunning()) {
        if (!Press(shop->open_Button.get())) Step("the shop's button does not show");
        _wait = 1;
        // The window has to be running as soon as its button's handler returns. If it is, the
        // phase stays Shopping and buying starts after the wait; if not, shopping is skipped.
        if (!shop->IsRunning()) _phase = Phase::OpeningChests;
        return;
    }
    if (_chestsBought < runesToBuy) {
        std::int32_t before = chests->currentChestNumber();
        // A press that leaves the count unchanged is taken as a refused purchase, for example for
        // lack of money.
        if (Press(shop->Chest_Button.get()) && chests->currentChestNumber() > before) {
            ++_chestsBought;
            Step("bought chest: money " + std::to_string(Money()) + " chests " +
                 std::to_string(chests->currentChestNumber()));
            return;
        }
        Step("no more chests: money " + std::to_string(Money()));
        // Marks the target as reached so that the next frame moves on to drop coins instead of
        // trying the chest again.
        _chestsBought = runesToBuy;
        return;
    }
    // Aims at a stock for the whole run: 3 plays of 5 coins need 15. One purchase is made a frame
    // until that is met or a purchase fails, and then the shop is closed in the same frame.
    if (loop->currentDropCoinAmount() < coinsPerPlay * plays) {
        std::int32_t before = loop->currentDropCoinAmount();
        if (Press(shop->DropCoin_Button.get()) && loop->currentDropCoinAmount() > before) {
            Step("bought drop coin: money " + std::to_string(Money()) + " stock " +
                 std::to_string(loop->currentDropCoinAmount()));
            return;
        }
        Step("no more drop coins: money " + std::to_string(Money()));
    }
    Press(CloseOf(shop));
    _phase = Phase::OpeningChests;
    _wait = 1;
}

void AutoPlayer::OpenChests() {
    Chest_UIWindow* window = _chestWindow.get();
    BuyETReturn_UIWindow* reward = _chestReward.get();
    ChestManager* chests = ChestManager::Instance();
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    // The single way out of this phase: it closes the chest window if it is open and hands over to
    // Idle.
    auto done = [&] {
        if (window && window->IsRunning()) Press(CloseOf(window));
        _phase = Phase::Idle;
        _wait = 1;
    };
    if (!window || !reward || !chests || !board) return done();
    // An open reward is settled before anything else, so the last chest's rune is kept even when
    // the chest count is already 0.
    if (reward->IsRunning()) {
        if (EffectTrigger* rune = reward->rewardET.get()) {
            EffectTriggerSlot* slot = rune->slot.get();
            Step("kept rune " + std::to_string(rune->ID) + " in slot " + (slot ? slot->saveKey : "?"));
        }
        Press(reward->Retention_Button.get());
        return;
    }
    // Stops when the chests run out or the board has no room, so chests can be left over.
    if (chests->currentChestNumber() <= 0 || !board->IsCanGetEffectTrigger()) return done();
    if (!window->IsRunning()) {
        if (!Press(window->open_Button.get())) return done();
        return;
    }
    if (!Press(window->OpenET_Button.get())) done();
}

bool AutoPlayer::WatchVideo() {
    DropCoinManager* loop = DropCoinManager::Instance();
    if (++_videoFrames > kVideoFrames) {
        engine::Debug::LogWarning("AutoPlayer: no rewarded video came; waiting for the refill");
        Step("video stock " + std::to_string(_stockBeforeVideo) + " -> none");
        if (loop && loop->currentDropCoinAmount() <= 0) WaitForCoin();
        return false;
    }
    platform::AdvertOverlay* overlay = _overlay.get();
    if (overlay) {
        if (overlay->watched() && overlay->close_Button) overlay->close_Button->onClick.Invoke();
        return true;
    }
    // The overlay is gone: the reward, if any, has reached the stock by now.
    if (loop && loop->currentDropCoinAmount() > _stockBeforeVideo) {
        Step("video stock " + std::to_string(_stockBeforeVideo) + " -> " + std::to_string(loop->currentDropCoinAmount()));
        return false;
    }
    return true;
}

void AutoPlayer::Redeem() {
    TaptapInit* taptap = TaptapInit::Instance();
    if (!_redeemStarted) {
        if (!taptap || taptap->signInState() == TaptapInit::SignIn::SigningIn) return;
        // The stock's start-up claim runs one game second in: wait for it, so what the lines show does not
        // depend on how fast the machine runs frames against the server's answer.
        if (engine::Time::time() < kStartClaimSettled) return;
        _redeemStarted = true;
        if (TaptapInit::PlayerId.empty()) {
            Step("gift code " + giftCode + ": not signed in");
            _phase = _afterRedeem;
            return;
        }
        // As the settings window does: a malformed code gets its tip and is never sent.
        if (!Set_UIWindow::ValidateCode(giftCode)) {
            if (TipsManager* tips = TipsManager::Instance.get())
                tips->ShowTip(Common::LanguageManager::GetStringByKey(Set_UIWindow::tips_F), nullptr, false);
            return;
        }
        _redeeming = StartCoroutine(TaptapInit::GetGiftCode(TaptapInit::PlayerId, giftCode));
        return;
    }
    if (_redeeming.running()) return;
    DropCoinManager* loop = DropCoinManager::Instance();
    ChestManager* chests = ChestManager::Instance();
    TipWindow* tip = ShownTip();
    Step("gift code " + giftCode + ": money " +
         std::to_string(GoldCoinManager::Instance ? GoldCoinManager::Instance->GetValue() : 0) + " stock " +
         std::to_string(loop ? loop->currentDropCoinAmount() : 0) + " chests " +
         std::to_string(chests ? chests->currentChestNumber() : 0) + " tip " +
         (tip && tip->message_Text ? tip->message_Text->text : std::string("-")));
    if (tip) tip->CloseTipsWindow();
    _phase = _afterRedeem;
}

void AutoPlayer::GetCoin() {
    if (runesToBuy > 0) {
        _coinShopStep = 0;
        _phase = Phase::BuyingCoin;
        return;
    }
    WaitForCoin();
    _phase = _afterCoin;
}

bool AutoPlayer::WaitForCoin() {
    DropCoinManager* loop = DropCoinManager::Instance();
    std::int64_t waited = 0;
    // Two claims at most: a refill whose saved state is missing from a save with other progress starts
    // counting at the first claim and grants at the next.
    for (int claim = 0; claim < 2; ++claim) {
        std::int64_t seconds = loop && loop->dailyReward ? loop->dailyReward->SecondsToNextReward() : -1;
        if (seconds < 0 || !_clock) {
            _stalled = "the stock is empty and the refill grants no coin to wait for";
            return false;
        }
        _clock->Wait(seconds);
        waited += seconds;
        const std::int32_t before = loop->currentDropCoinAmount();
        loop->GetAllDropCoinReward();
        if (loop->currentDropCoinAmount() > before) {
            Step("waited " + std::to_string(waited) + " s for a coin");
            return true;
        }
    }
    _stalled = "waited " + std::to_string(waited) + " s and the refill granted no coin";
    return false;
}

// Between plays, as a player does: the shop, its drop coin while the money lasts, closed again; when
// the money does not reach, the refill is waited for instead.
bool AutoPlayer::BuyCoin() {
    Shop_UIWindow* shop = _shop.get();
    DropCoinManager* loop = DropCoinManager::Instance();
    PlayerDataManager* data = PlayerDataManager::Instance();
    // The price is asked only below the last level (there is none past it).
    if (!shop || !loop || !data || loop->isDropStart() || data->currentDropCoinLevel() >= data->MaxDropCoinLevel ||
        Money() < data->GetPrice_DropCoinLevel()) {
        if (shop && shop->IsRunning()) {
            Press(CloseOf(shop));
            return true;
        }
        WaitForCoin();
        return false;
    }
    if (!shop->IsRunning()) {
        if (Press(shop->open_Button.get()) && ++_coinShopStep < 3) return true;
        WaitForCoin();
        return false;
    }
    std::int32_t before = loop->currentDropCoinAmount();
    if (Press(shop->DropCoin_Button.get()) && loop->currentDropCoinAmount() > before)
        Step("bought drop coin: money " + std::to_string(Money()) + " stock " +
             std::to_string(loop->currentDropCoinAmount()));
    Press(CloseOf(shop));
    if (loop->currentDropCoinAmount() <= before) WaitForCoin();
    return false;
}
