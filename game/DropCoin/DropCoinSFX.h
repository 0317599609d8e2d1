#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/FieldTable.h"

// The sounds of the coins themselves, at the effect volume: a wooden tick where a coin strikes a peg or
// a wall, and a clink when a coin is paid. A cascade of coins must stay a patter, not a roar: touches
// softer than minTickSpeed make no sound, ticks closer together than minTickInterval (unscaled time) are
// dropped, harder hits sound louder up to the effect volume, and the ticks share a few voices of
// their own, so the clinks and every other sound keep theirs.
class DropCoinSFX : public engine::Behaviour {
    ZORBEL_COMPONENT(DropCoinSFX)
  public:
    // The one that woke last; the coins reach it through here.
    static inline engine::Ref<DropCoinSFX> Instance;

    DropCoinSFX() = default;
    // What a copy takes from its template; the object references among them are remapped. A copy
    // starts its voices and rate limits afresh.
    static constexpr auto CopiedFields() {
        return engine::Fields(&DropCoinSFX::tickClip, &DropCoinSFX::paidClip, &DropCoinSFX::tickSources,
                              &DropCoinSFX::paidSource, &DropCoinSFX::minTickSpeed,
                              &DropCoinSFX::fullTickSpeed, &DropCoinSFX::minTickInterval,
                              &DropCoinSFX::minPaidInterval);
    }
    DropCoinSFX(const DropCoinSFX& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    // Editor data.
    std::shared_ptr<engine::AudioClip> tickClip;
    std::shared_ptr<engine::AudioClip> paidClip;
    std::vector<engine::Ref<engine::AudioSource>> tickSources;
    engine::Ref<engine::AudioSource> paidSource;
    float minTickSpeed = 0.6f;      // world units a second
    float fullTickSpeed = 6.0f;     // a hit this hard ticks at the full effect volume
    float minTickInterval = 0.07f;  // seconds
    float minPaidInterval = 0.05f;

    // A coin struck something solid at `speed`.
    void PlayTick(float speed);
    // A coin was paid into the money.
    void PlayPaid();

  protected:
    void Awake() override;

  private:
    std::size_t _nextTick = 0;
    double _lastTick = -1e9, _lastPaid = -1e9;
};
