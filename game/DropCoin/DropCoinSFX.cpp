/*
 * Plays the coins' tick and clink, each behind its own time limit. A sound that comes too early,
 * or lacks its source, clip or audio manager, is dropped rather than queued and leaves the limit's
 * clock as it was.
 */
#include "DropCoin/DropCoinSFX.h"

#include <algorithm>

#include "MyCommon/Audio/AudioManager.h"
#include "engine/time/Time.h"

void DropCoinSFX::Awake() { Instance = this; }

void DropCoinSFX::PlayTick(float speed) {
    if (speed < minTickSpeed || tickSources.empty() || !tickClip) return;
    // Frame time: the fixed steps of one frame share it, so one frame ticks at most once.
    const double now = engine::Time::unscaledTimeAsDouble();
    if (now - _lastTick < minTickInterval) return;
    engine::AudioSource* source = tickSources[_nextTick % tickSources.size()].get();
    Common::AudioManager* audio = source ? Common::AudioManager::Instance() : nullptr;
    if (!audio) return;
    _lastTick = now;
    ++_nextTick;
    audio->PlaySFX(source, tickClip);
    // With the default fullTickSpeed a hit at 3 gives 0.5, while one at 0.6 would give 0.1 and is
    // raised to 0.3.
    const float strength = std::clamp(speed / fullTickSpeed, 0.3f, 1.0f);
    source->SetVolume(audio->GetSFXVolume() * strength);
}

void DropCoinSFX::PlayPaid() {
    const double now = engine::Time::unscaledTimeAsDouble();
    if (now - _lastPaid < minPaidInterval || !paidSource || !paidClip) return;
    Common::AudioManager* audio = Common::AudioManager::Instance();
    if (!audio) return;
    _lastPaid = now;
    audio->PlaySFX(paidSource.get(), paidClip);
}
