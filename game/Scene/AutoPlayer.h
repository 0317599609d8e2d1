#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Scene/AutoPlayClock.h"
#include "Scene/KeptObject.h"
#include "Scene/PlayerPolicy.h"
#include "engine/Engine.h"

class BuyETReturn_UIWindow;
class Chest_UIWindow;
class DropCoinManager;
class Shop_UIWindow;
namespace platform {
class AdvertOverlay;
}

// Plays the main scene by itself: fills the empty slots with random unlocked triggers once, then plays
// one play after another, pressing the drop button and, after each play, the result window's button,
// as a player would. It only drops coins the game granted: with the stock empty it waits for the
// refill, in game time (the refill runs on a clock of played and waited game time, so a headless wait
// costs no wall time), one step line "waited N s for a coin" a wait.
// With runesToBuy it first goes shopping instead, as a new player does: it buys chests (and the drop
// coins its plays need) in the shop, opens them in the chest window and keeps every rune, pressing
// the windows' own buttons, and reports each step; an empty stock is then refilled in the shop while
// the money lasts. With `watchVideos` an empty stock is refilled by answering yes to the empty-stock
// question and watching the rewarded video to its end; with `giftCode` it first redeems that code, as
// the settings window does once signed in. With `playerPolicy` it runs the shop between plays as a
// player would over the whole run (see PlayerPolicy).
class AutoPlayer : public engine::Behaviour {
    ZORBEL_COMPONENT(AutoPlayer)
  public:
    struct PlayLine {
        std::int32_t play = 0;  // counted from 1
        std::int32_t total = 0;
        std::int32_t best = 0;
        std::int32_t money = 0;
        std::int32_t stock = 0;
    };

    AutoPlayer() = default;
    AutoPlayer(const AutoPlayer& o)
        : engine::Behaviour(o),
          plays(o.plays),
          coinsPerPlay(o.coinsPerPlay),
          dropGapFrames(o.dropGapFrames),
          runesToBuy(o.runesToBuy),
          watchVideos(o.watchVideos),
          playerPolicy(o.playerPolicy),
          giftCode(o.giftCode) {}

    std::int32_t plays = 1;
    std::int32_t coinsPerPlay = 1;
    std::int32_t dropGapFrames = 20;  // frames between two drops of one play
    std::int32_t runesToBuy = 0;      // 0: the board is filled directly
    bool watchVideos = false;
    bool playerPolicy = false;
    std::string giftCode;
    // Hears every finished play.
    std::function<void(const PlayLine&)> onPlay;
    // Hears every shopping step, e.g. "bought chest: money 190 chests 1", "kept rune 7 in slot 0-0", and
    // what a video or a gift code brought: "video stock A -> B", "gift code CODE: money M stock S chests C
    // tip TEXT" (TEXT "-" for none).
    std::function<void(const std::string&)> onStep;

    // Done when every play was played, or when the stock is empty and the game grants no coin (see
    // stalled()).
    bool done() const { return _played >= plays || !_stalled.empty(); }
    // True while a gift code's request is out: its answer comes in real time, however fast frames run.
    bool waitingForServer() const { return _phase == Phase::Redeeming && _redeeming.running(); }
    std::int32_t played() const { return _played; }
    // Why the run could not go on (the refill grants nothing), or empty.
    const std::string& stalled() const { return _stalled; }
    // Game seconds played (frames run) and waited for coins.
    double secondsPlayed() const;
    std::int64_t secondsWaited() const { return _clock ? _clock->waited() : 0; }
    // The run's last line: "played P plays in X s of game time, waited W s".
    std::string Summary() const;

    static std::string Format(const PlayLine& line);

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    enum class Phase { Redeeming, Shopping, OpeningChests, Managing, Idle, Dropping, Video, BuyingCoin, Playing, Result };
    void FillBoard();
    void Shop();
    void OpenChests();
    void Redeem();
    // True while the empty-stock question and its video are being answered.
    bool WatchVideo();
    // With the stock empty: starts getting a coin as this run may (video, shop or wait).
    void GetCoin();
    // Waits in game time for the refill's next coin; false when the refill can grant none.
    bool WaitForCoin();
    // One press a frame in the shop for a drop coin; false once done (bought or not).
    bool BuyCoin();
    void UseGameClock();
    void Step(const std::string& line) const;

    Phase _phase = Phase::Idle;
    std::int32_t _played = 0;
    std::int32_t _dropped = 0;
    std::int32_t _wait = 0;
    std::int32_t _lastTotal = 0;
    std::int32_t _chestsBought = 0;
    bool _resultOpened = false;
    std::uint64_t _resultListener = 0;
    Phase _afterRedeem = Phase::Idle;
    std::int32_t _videoFrames = 0;
    std::int32_t _advertWaitFrames = 0;
    std::int32_t _stockBeforeVideo = 0;
    bool _redeemStarted = false;
    Phase _afterCoin = Phase::Idle;
    std::int32_t _coinShopStep = 0;
    std::string _stalled;
    double _endedAt = -1;  // game time when the last play ended
    std::shared_ptr<AutoPlayClock> _clock;
    PlayerPolicy _policy;
    engine::CoroutineHandle _redeeming;
    // The play loop it listens to, kept from its start: its end may come while the scene is destroyed.
    engine::Ref<DropCoinManager> _loop;
    // The windows it presses and the advert it watches, asked for every frame of their phases.
    KeptObject<Shop_UIWindow> _shop;
    KeptObject<Chest_UIWindow> _chestWindow;
    KeptObject<BuyETReturn_UIWindow> _chestReward;
    KeptObject<platform::AdvertOverlay> _overlay;
};
