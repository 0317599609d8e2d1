#include "Scene/AutoPlayer.h"

#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "Scene/MainScene.h"
#include "engine/ui/Button.h"

std::string AutoPlayer::Format(const PlayLine& l) {
    return "play " + std::to_string(l.play) + " total " + std::to_string(l.total) + " best " +
           std::to_string(l.best) + " money " + std::to_string(l.money) + " stock " + std::to_string(l.stock);
}

void AutoPlayer::Start() {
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
        case Phase::Idle: {
            if (loop->isDropStart()) return;
            _dropped = 0;
            _resultOpened = false;
            _phase = Phase::Dropping;
            [[fallthrough]];
        }
        case Phase::Dropping: {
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
