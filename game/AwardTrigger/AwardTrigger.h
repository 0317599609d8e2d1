#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "AwardTrigger/AwardTriggerSO/AwardTriggerSO.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider2D.h"

class DropCoin;

// One award zone: a trigger area that multiplies the income of every coin entering it by its
// multiple, then runs its award assets. It keeps no memory of coins: a coin entering twice pays twice.
class AwardTrigger : public engine::Behaviour {
    ZORBEL_COMPONENT(AwardTrigger)
  public:
    AwardTrigger() = default;
    AwardTrigger(const AwardTrigger& o)
        : engine::Behaviour(o),
          ID(o.ID),
          multiple(o.multiple),
          _awards_Original(o._awards_Original),
          audioClip(o.audioClip) {}

    // Editor data.
    std::int32_t ID = 0;
    std::int32_t multiple = 2;  // 奖励倍数; set at every play start
    std::vector<std::shared_ptr<const AwardTriggerSO>> _awards_Original;
    std::shared_ptr<engine::AudioClip> audioClip;

    // This zone's own clones, in the authored order.
    const std::vector<std::unique_ptr<AwardTriggerSO>>& awards() const { return awards_; }

    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

  private:
    void MultipleAward(DropCoin& coin);

    std::vector<std::unique_ptr<AwardTriggerSO>> awards_;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Event<DropCoin&> OnEnterTrigger;
    engine::Event<DropCoin&> OnExitTrigger;
};
