#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Engine.h"

// Plays the main scene by itself: fills the empty slots with random unlocked triggers once, then plays
// one play after another, pressing the drop button and, after each play, the result window's button,
// as a player would. An empty stock is topped up through the play loop so a run never stalls.
// With runesToBuy it first goes shopping instead, as a new player does: it buys chests (and the drop
// coins its plays need) in the shop, opens them in the chest window and keeps every rune, pressing
// the windows' own buttons, and reports each step.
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
          runesToBuy(o.runesToBuy) {}

    std::int32_t plays = 1;
    std::int32_t coinsPerPlay = 1;
    std::int32_t dropGapFrames = 20;  // frames between two drops of one play
    std::int32_t runesToBuy = 0;      // 0: the board is filled directly
    // Hears every finished play.
    std::function<void(const PlayLine&)> onPlay;
    // Hears every shopping step, e.g. "bought chest: money 190 chests 1", "kept rune 7 in slot 0-0".
    std::function<void(const std::string&)> onStep;

    bool done() const { return _played >= plays; }
    std::int32_t played() const { return _played; }

    static std::string Format(const PlayLine& line);

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    enum class Phase { Shopping, OpeningChests, Idle, Dropping, Playing, Result };
    void FillBoard();
    void Shop();
    void OpenChests();
    void Step(const std::string& line) const;

    Phase _phase = Phase::Idle;
    std::int32_t _played = 0;
    std::int32_t _dropped = 0;
    std::int32_t _wait = 0;
    std::int32_t _lastTotal = 0;
    std::int32_t _chestsBought = 0;
    bool _resultOpened = false;
    std::uint64_t _resultListener = 0;
};
