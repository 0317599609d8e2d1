#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MyCommon/MonoSingleton.h"
#include "engine/core/GameObject.h"
#include "engine/events/Event.h"
#include "engine/routine/Coroutine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace platform {
class IntervalReward;
}
class DropCoin;

// The play loop: the drop-coin stock and its refill, the drop, the live coins of a play, the play's
// total and the best record. A play runs from the first drop until one frame after its last coin is gone.
class DropCoinManager : public Common::MonoSingleton<DropCoinManager> {
    ZORBEL_COMPONENT(DropCoinManager)

  public:
    static constexpr std::string_view FullName() { return "DropCoinManager"; }
    static constexpr const char* tips_NoEnoughDropCoin = "BuyDropCoin_AD";
    static constexpr const char* saveKey_BestRecord = "BestRecord_DropCoinManager";
    static constexpr const char* saveKey_DropCoinAmount = "DropCoinAmount_DropCoinManager";
    static constexpr float RefreshRewardInterval = 100.0f;
    // Where the refill's reward asset comes from when the scene wires none.
    static constexpr const char* dailyRewardKey = "rewards/DropCoinRefill.json";

    DropCoinManager() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&DropCoinManager::drop_Button, &DropCoinManager::dropCoin_Text,
                              &DropCoinManager::CanvasRoot, &DropCoinManager::targetUIGO,
                              &DropCoinManager::target_Text, &DropCoinManager::coinPrefab,
                              &DropCoinManager::spawnTrans, &DropCoinManager::dailyReward);
    }
    DropCoinManager(const DropCoinManager& o) : Common::MonoSingleton<DropCoinManager>(o) {
        CopiedFields().Copy(*this, o);
    }
    void OnCloned(const engine::CloneMap& map) override;

    // Editor data.
    engine::Ref<engine::Button> drop_Button;
    engine::Ref<engine::Text> dropCoin_Text;     // the stock label, "stock/capacity"
    engine::Ref<engine::Canvas> CanvasRoot;      // the main interface, hidden during a play
    engine::Ref<engine::GameObject> targetUIGO;  // the next-target display
    engine::Ref<engine::Text> target_Text;
    engine::Ref<engine::GameObject> coinPrefab;  // the template the drop button drops
    engine::Ref<engine::Transform> spawnTrans;   // where dropped coins appear
    std::shared_ptr<platform::IntervalReward> dailyReward;

    // Hooks the scene wires to services that live outside this module.
    // The result window: the play's total and the best record before it.
    engine::Event<std::int32_t, std::int32_t> OpenPlayResult_UIWindow;
    // The tip service: message, answer callback (yes = true), advert flag.
    std::function<void(const std::string&, std::function<void(bool)>, bool)> ShowTip;
    // The rewarded video: runs the reward action only once a video was watched to the end.
    std::function<void(std::function<void()>)> PlayRewardVideoAd;

    // The play's notifications.
    engine::Event<> OnGameStart;
    engine::Event<> OnGameEnd;

    bool isDropStart() const { return _isDropStart; }
    std::int32_t GetBestRecord() const;
    std::int32_t currentDropCoinAmount() const { return _currentDropCoinAmount; }
    void AddDropCoin(std::int32_t amount);
    bool IsDropCoinFull() const;
    void RefreshShowDropCoinNumber();
    // A new coin of the running play, made from `template_` (a template or a live coin) at the spawn
    // point. The copy is always an active, live coin so that it leaves the view and the play can end.
    engine::GameObject* CreateDropCoin(const engine::GameObject* template_);
    // Ends a coin: adds what `settlement` pays (nothing without one) to the play's total, destroys the
    // coin and ends the play when it was the last. A coin already ended is left alone.
    void DestroyDropCoin(DropCoin* coin, const std::function<std::int32_t()>& settlement = {});
    void AddMoney_Settlement(std::int32_t earn);
    // The drop button's click.
    void OnDrop();
    // Claims what the refill has accrued.
    void GetAllDropCoinReward();

    std::int32_t playTotal() const { return tolalResult; }
    std::size_t liveCoinCount() const { return dropCoins.size(); }

  protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

  private:
    void SetCurrentDropCoinAmount(std::int32_t value);
    std::int32_t Capacity() const;
    void _DestroyDropCoin(DropCoin* coin);
    bool TryGameStart();
    void GameStart();
    bool TryGameEnd();
    engine::Coroutine GameEnd();
    void Settlement();
    void SetTargetText();

    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool isInitial = false;
    std::int32_t tolalResult = 0;  // the play's running total
    bool _isDropStart = false;
    bool _isGameEnding = false;  // the end routine waits its frame
    std::vector<engine::Ref<DropCoin>> dropCoins;
    std::int32_t _currentDropCoinAmount = 0;
};
