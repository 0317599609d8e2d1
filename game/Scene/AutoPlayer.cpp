#include "Scene/AutoPlayer.h"

#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "ChestManager.h"
#include "Scene/MainScene.h"
#include "Taptap/TaptapInit.h"
#include "TipsManager.h"
#include "UI/TipWindow.h"
#include "engine/ui/Button.h"
#include "platform/AdvertOverlay.h"

namespace {

// The newest tip showing, or none.
TipWindow* ShownTip() {
    TipsManager* tips = TipsManager::Instance.get();
    if (!tips) return nullptr;
    for (auto it = tips->uiTips.rbegin(); it != tips->uiTips.rend(); ++it)
        if (TipWindow* t = it->get(); t && t->IsRunning()) return t;
    return nullptr;
}

// A video gets this long (a minute of frames) to open, play and be closed.
constexpr std::int32_t kVideoFrames = 3600;

}  // namespace

std::string AutoPlayer::Format(const PlayLine& l) {
    return "play " + std::to_string(l.play) + " total " + std::to_string(l.total) + " best " +
           std::to_string(l.best) + " money " + std::to_string(l.money) + " stock " + std::to_string(l.stock);
}

void AutoPlayer::Note(const std::string& line) const {
    if (onNote) onNote(line);
}

void AutoPlayer::Start() {
    if (!giftCode.empty()) _phase = Phase::Redeeming;
    FillBoard();
    if (DropCoinManager* loop = DropCoinManager::Instance())
        _resultListener = loop->OpenPlayResult_UIWindow.Subscribe([this](std::int32_t total, std::int32_t) {
            _lastTotal = total;
            _resultOpened = true;
        });
}

void AutoPlayer::OnDestroy() {
    if (DropCoinManager* loop = DropCoinManager::Instance()) loop->OpenPlayResult_UIWindow.Unsubscribe(_resultListener);
}

void AutoPlayer::FillBoard() {
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    if (!board) return;
    while (board->IsCanGetEffectTrigger())
        if (!board->GetEffectTrigger_RandomUnlock()) break;
}

void AutoPlayer::Update() {
    DropCoinManager* loop = DropCoinManager::Instance();
    if (!loop || done()) return;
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
        case Phase::Idle: {
            if (loop->isDropStart()) return;
            _dropped = 0;
            _resultOpened = false;
            _phase = Phase::Dropping;
            [[fallthrough]];
        }
        case Phase::Dropping: {
            if (loop->currentDropCoinAmount() <= 0 && watchVideos) {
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
                engine::Debug::LogWarning("AutoPlayer: the empty stock asked nothing; topping it up");
            }
            if (loop->currentDropCoinAmount() <= 0) {
                engine::Debug::Log("AutoPlayer: the stock is empty; adding coins so the run goes on");
                loop->AddDropCoin(coinsPerPlay - _dropped);
            }
            if (engine::Button* drop = loop->drop_Button.get()) drop->onClick.Invoke();
            ++_dropped;
            if (_dropped >= coinsPerPlay) _phase = Phase::Playing;
            else _wait = dropGapFrames;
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
            if (onPlay) onPlay(line);
            _phase = Phase::Result;
            _wait = 1;
            return;
        }
        case Phase::Result: {
            if (engine::Button* close = MainScene::ResultButton()) close->onClick.Invoke();
            _phase = Phase::Idle;
            return;
        }
    }
}

bool AutoPlayer::WatchVideo() {
    DropCoinManager* loop = DropCoinManager::Instance();
    if (++_videoFrames > kVideoFrames) {
        engine::Debug::LogWarning("AutoPlayer: no rewarded video came; topping the stock up");
        Note("video stock " + std::to_string(_stockBeforeVideo) + " -> none");
        if (loop) loop->AddDropCoin(coinsPerPlay - _dropped);
        return false;
    }
    platform::AdvertOverlay* overlay = engine::FindObjectOfType<platform::AdvertOverlay>();
    if (overlay) {
        if (overlay->watched() && overlay->close_Button) overlay->close_Button->onClick.Invoke();
        return true;
    }
    // The overlay is gone: the reward, if any, has reached the stock by now.
    if (loop && loop->currentDropCoinAmount() > _stockBeforeVideo) {
        Note("video stock " + std::to_string(_stockBeforeVideo) + " -> " + std::to_string(loop->currentDropCoinAmount()));
        return false;
    }
    return true;
}

void AutoPlayer::Redeem() {
    TaptapInit* taptap = TaptapInit::Instance();
    if (!_redeemStarted) {
        if (!taptap || taptap->signInState() == TaptapInit::SignIn::SigningIn) return;
        _redeemStarted = true;
        if (TaptapInit::PlayerId.empty()) {
            Note("gift code " + giftCode + ": not signed in");
            _phase = Phase::Idle;
            return;
        }
        _redeeming = StartCoroutine(TaptapInit::GetGiftCode(TaptapInit::PlayerId, giftCode));
        return;
    }
    if (_redeeming.running()) return;
    DropCoinManager* loop = DropCoinManager::Instance();
    ChestManager* chests = ChestManager::Instance();
    TipWindow* tip = ShownTip();
    Note("gift code " + giftCode + ": money " +
         std::to_string(GoldCoinManager::Instance ? GoldCoinManager::Instance->GetValue() : 0) + " stock " +
         std::to_string(loop ? loop->currentDropCoinAmount() : 0) + " chests " +
         std::to_string(chests ? chests->currentChestNumber() : 0) + " tip " +
         (tip && tip->message_Text ? tip->message_Text->text : std::string("-")));
    if (tip) tip->CloseTipsWindow();
    _phase = Phase::Idle;
}
