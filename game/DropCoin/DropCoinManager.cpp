/*
 * Runs a play from the drop button to the result window and keeps the stock of coins to drop.
 * OnDrop makes a coin, takes one from the stock and starts the play; dropCoins lists the coins
 * still falling, and DestroyDropCoin pays and removes each until the empty list lets TryGameEnd
 * schedule GameEnd. tolalResult gathers the play's earnings, which Settlement compares with the
 * saved record. The stock is refilled by a timed reward, on resume and by a reward video, with
 * SetCurrentDropCoinAmount keeping it within capacity.
 */
#include "DropCoin/DropCoinManager.h"

#include <algorithm>
#include <any>

#include "Currency/GoldCoinManager.h"
#include "DropCoin/DropCoin.h"
#include "ETManualManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Helper/SaturatingMath.h"
#include "MyCommon/Localization/LanguageManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/ResourceLoader/AssetManager.h"
#include "PlayerDataManager.h"
#include "ZorbelEventDefine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/events/MessageDispatcher.h"
#include "engine/log/Debug.h"
#include "platform/IntervalReward.h"

using Common::PlayerPrefsExtend;
namespace Sat = Common::SaturatingMath;

void DropCoinManager::OnCloned(const engine::CloneMap& map) { CopiedFields().Remap(*this, map); }

void DropCoinManager::Start() {
    if (CanvasRoot) canvasGroup = CanvasRoot->GetComponent<engine::CanvasGroup>();
    _isDropStart = false;
    _isGameEnding = false;
    dropCoins.clear();
    if (drop_Button) drop_Button->onClick.AddListener([this] { OnDrop(); });
    SetTargetText();
    SetCurrentDropCoinAmount(PlayerPrefsExtend::GetInt(saveKey_DropCoinAmount, 0));
    if (!dailyReward) {
        auto handle = engine::AssetDatabase::Current().Load<platform::IntervalReward>(dailyRewardKey);
        // A copy of its own: the refill keeps its running state in the asset.
        if (handle) {
            std::unique_ptr<engine::DataAsset> copy = handle->Clone();
            dailyReward.reset(static_cast<platform::IntervalReward*>(copy.release()));
        }
    }
    // The first claim comes one second after the start, then one each RefreshRewardInterval.
    InvokeRepeating([this] { GetAllDropCoinReward(); }, 1.0f, RefreshRewardInterval);
    // Set last: until then a resume claims nothing, because the reward and the saved stock may not
    // be loaded yet.
    isInitial = true;
}

void DropCoinManager::OnApplicationPause(bool paused) {
    if (!paused && isInitial) GetAllDropCoinReward();
}

void DropCoinManager::OnDestroy() {
    if (drop_Button) drop_Button->onClick.RemoveAllListeners();
    ShowTip = nullptr;
    PlayRewardVideoAd = nullptr;
}

std::int32_t DropCoinManager::GetBestRecord() const {
    return PlayerPrefsExtend::GetInt(saveKey_BestRecord, 0);
}

// Reads 0 without a player data manager, and a positive stock set at that moment would be cut to 0
// and saved so. The player data must therefore be up before Start loads the stock.
std::int32_t DropCoinManager::Capacity() const {
    PlayerDataManager* data = PlayerDataManager::Instance();
    return data ? data->GetDropCoinCapacity() : 0;
}

// Too much is cut to the capacity, while a negative value is refused and the old stock stays. With
// a capacity of 20, 25 stores 20 and -1 changes nothing but logs an error. The label and the save
// are refreshed in each case.
void DropCoinManager::SetCurrentDropCoinAmount(std::int32_t value) {
    std::int32_t capacity = Capacity();
    if (value >= 0 && value <= capacity)
        _currentDropCoinAmount = value;
    else if (value > capacity)
        _currentDropCoinAmount = capacity;
    else
        Common::CLogger::LogError("currentDropCoinAmount:当前掉落硬币数量超出为负数");
    RefreshShowDropCoinNumber();
    PlayerPrefsExtend::SaveInt(saveKey_DropCoinAmount, _currentDropCoinAmount);
}

void DropCoinManager::AddDropCoin(std::int32_t amount) {
    SetCurrentDropCoinAmount(Sat::Add(_currentDropCoinAmount, amount));
}

bool DropCoinManager::IsDropCoinFull() const { return _currentDropCoinAmount >= Capacity(); }

void DropCoinManager::RefreshShowDropCoinNumber() {
    if (dropCoin_Text)
        dropCoin_Text->text = std::to_string(_currentDropCoinAmount) + "/" + std::to_string(Capacity());
}

void DropCoinManager::GetAllDropCoinReward() {
    engine::Debug::Log("GetAllDropCoinReward：尝试领奖");
    if (!dailyReward) {
        engine::Debug::LogError("GetAllDropCoinReward: no drop-coin reward is set up");
        return;
    }
    dailyReward->ClaimOnComplete("GetAllDropCoinReward", [this](const platform::ClaimResult&) {
        const auto& earned = dailyReward->earnedRewards();
        std::int32_t amount = 0;
        if (earned.size() == 1) {
            amount = earned.back().rewardCount;
        } else if (earned.size() >= 2) {
            // With two or more entries only the step between the last two is granted: 30 followed
            // by 50 adds 20 coins, not 50. A falling pair such as 50 and 30 gives -20, which the
            // line below turns into 0.
            amount = Sat::Sub(earned[earned.size() - 1].rewardCount, earned[earned.size() - 2].rewardCount);
        }
        // A refill only ever adds coins.
        amount = std::max(amount, 0);
        SetCurrentDropCoinAmount(Sat::Add(_currentDropCoinAmount, amount));
        engine::Debug::Log("领奖： " + std::to_string(amount) + " 当前数量：" +
                           std::to_string(_currentDropCoinAmount));
    });
}

void DropCoinManager::OnDrop() {
    if (_currentDropCoinAmount > 0) {
        // A coin that cannot be made would start a play that never ends, and cost the player a coin.
        if (!CreateDropCoin(coinPrefab.get())) {
            Common::CLogger::LogError(
                "OnDrop: the coin cannot be made; the drop is refused and the coin kept");
            return;
        }
        SetCurrentDropCoinAmount(_currentDropCoinAmount - 1);
        TryGameStart();
        return;
    }
    if (!ShowTip) return;
    // The tip and the video may answer after this manager is gone, so both callbacks hold a
    // reference and test it again instead of capturing this.
    engine::Ref<DropCoinManager> self(this);
    ShowTip(
        Common::LanguageManager::GetStringByKey(tips_NoEnoughDropCoin),
        [self](bool yes) {
            DropCoinManager* me = self.get();
            if (!yes || !me || !me->PlayRewardVideoAd) return;
            me->PlayRewardVideoAd([self] {
                // The ten coins are still subject to the capacity: at 5 of 12 the stock becomes
                // 12.
                if (DropCoinManager* m = self.get())
                    m->SetCurrentDropCoinAmount(Sat::Add(m->_currentDropCoinAmount, 10));
            });
        },
        true);
}

// Makes a falling coin at spawnTrans, or at the origin when none is wired, and answers null if the
// template is missing, dead or has no DropCoin. It neither costs stock nor starts a play; OnDrop
// does both.
engine::GameObject* DropCoinManager::CreateDropCoin(const engine::GameObject* template_) {
    if (!template_ || !engine::IsAlive(template_)) {
        engine::Debug::LogError("CreateDropCoin: no coin template");
        return nullptr;
    }
    engine::Vector3 at = spawnTrans ? spawnTrans->position() : engine::Vector3{};
    engine::GameObject* go = engine::Instantiate(*template_, at, 0.0f);
    // A copy of a coin that is being switched off or ended must still fall and leave the view.
    if (!go->activeSelf()) go->SetActive(true);
    DropCoin* coin = go->GetComponent<DropCoin>();
    if (!coin) {
        engine::Debug::LogError("CreateDropCoin: the template " + template_->name + " has no DropCoin");
        engine::Destroy(go);
        return nullptr;
    }
    if (!coin->enabled()) coin->SetEnabled(true);
    // From here the coin holds the play open until DestroyDropCoin removes it.
    dropCoins.emplace_back(coin);
    return go;
}

// The order matters: the coin is paid while its object still exists, then leaves the list, and
// only then is the end tested. Testing earlier would still find the last coin and the play would
// not end.
void DropCoinManager::DestroyDropCoin(DropCoin* coin, const std::function<std::int32_t()>& settlement) {
    if (!coin || coin->isDestroy) return;
    std::int32_t paid = settlement ? settlement() : 0;
    tolalResult = Sat::Add(tolalResult, paid);
    // Dead references go too, so a coin destroyed some other way no longer counts as falling.
    dropCoins.erase(std::remove_if(dropCoins.begin(), dropCoins.end(),
                                   [coin](const engine::Ref<DropCoin>& r) { return r.get() == coin || !r; }),
                    dropCoins.end());
    _DestroyDropCoin(coin);
    TryGameEnd();
}

void DropCoinManager::_DestroyDropCoin(DropCoin* coin) {
    // Marked before the object is released, because releasing it can switch it off and bring
    // DropCoin::OnDisable back to EndPaid; the mark stops a second payment.
    coin->isDestroy = true;
    // The asset manager takes back only what its pools lent; a coin never is, so it is destroyed.
    Common::AssetManager* assets = Common::AssetManager::Instance();
    if (!assets || !assets->FreeGameObject(coin->gameObject())) engine::Destroy(coin->gameObject());
    engine::Debug::Log("DropCoin销毁");
}

// Pays money at once, outside any coin, yet counts it for the play: 50 paid here and a coin worth
// 30 make a result of 80.
void DropCoinManager::AddMoney_Settlement(std::int32_t earn) {
    if (GoldCoinManager* money = GoldCoinManager::Instance.get()) money->Add(earn);
    tolalResult = Sat::Add(tolalResult, earn);
}

bool DropCoinManager::TryGameStart() {
    if (_isDropStart) {
        Common::CLogger::LogError("TryGameEnd：尝试重复开始！");
        return false;
    }
    GameStart();
    return true;
}

void DropCoinManager::GameStart() {
    engine::Debug::Log("GameStart");
    _isDropStart = true;
    if (canvasGroup) {
        canvasGroup->alpha = 0;
        canvasGroup->interactable = false;
    }
    // Each play counts from 0, so amounts added between plays do not reach its result.
    tolalResult = 0;
    OnGameStart.Invoke();
}

bool DropCoinManager::TryGameEnd() {
    // Ends only a running play with no coin left, and only once: _isGameEnding covers the frame in
    // which GameEnd waits, when _isDropStart is still true.
    if (!_isDropStart || _isGameEnding || !dropCoins.empty()) return false;
    _isGameEnding = true;
    StartCoroutine(GameEnd());
    return true;
}

engine::Coroutine DropCoinManager::GameEnd() {
    // Lets the coin callback that led here finish first, so the result window and the listeners
    // run outside it.
    co_await engine::WaitForNextFrame();
    engine::Debug::Log("GameEnd");
    _isDropStart = false;
    _isGameEnding = false;
    if (canvasGroup) {
        canvasGroup->alpha = 1;
        canvasGroup->interactable = true;
    }
    Settlement();
    OnGameEnd.Invoke();
}

void DropCoinManager::Settlement() {
    std::int32_t old = GetBestRecord();
    // Equalling the record is not a new one. The record is saved before the message goes out, so a
    // listener that reads it gets the new value.
    if (tolalResult > old) {
        PlayerPrefsExtend::SaveInt(saveKey_BestRecord, tolalResult);
        engine::MessageDispatcher::SendMessage(ZorbelEventDefine::NewRecordEvent_DropCoinManager,
                                               std::any(tolalResult));
        SetTargetText();
    }
    // Passes the record as it stood before this play, so the window can tell whether it was
    // beaten.
    OpenPlayResult_UIWindow.Invoke(tolalResult, old);
    tolalResult = 0;
}

void DropCoinManager::SetTargetText() {
    ETManualManager* manual = ETManualManager::Instance();
    if (manual) {
        for (std::int32_t limit : manual->UnlockLimit) {
            // Shows the first limit in list order above the record, so the list is expected to
            // ascend: with 100, 500 and 1000, a record of 300 shows 500 and a record of exactly
            // 500 shows 1000.
            if (limit > GetBestRecord()) {
                if (target_Text) target_Text->text = std::to_string(limit);
                if (targetUIGO) targetUIGO->SetActive(true);
                return;
            }
        }
    }
    // Reached when no limit is left to beat or there is no manual manager; the target is then
    // hidden.
    if (targetUIGO) targetUIGO->SetActive(false);
}
