/*
 * Plays one clip at a time for a game object by holding the id of a voice in the AudioSystem.
 * Volume and loop are kept here and passed on to a live voice, so they also apply to the next
 * Play. Deactivation and destruction both give the voice back.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {
// Lookups that must not bring the module into being (teardown, stopping what never played).
AudioSystem* Existing() { return Runtime::HasCurrent() ? Runtime::Current().Find<AudioSystem>() : nullptr; }
}  // namespace

// The voice is not copied: two sources with one id would stop each other's sound.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o), playOnAwake(o.playOnAwake), clip_(o.clip_), volume_(o.volume_), loop_(o.loop_) {}

AudioSource::~AudioSource() { Release(); }

void AudioSource::Release() {
    if (voice_ == 0) return;
    if (AudioSystem* a = Existing()) a->Stop(voice_);
    voice_ = 0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves it playing; a different one stops the current voice.
    if (clip == clip_) return;
    Release();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.f, 1.f);
    if (AudioSystem* a = Existing(); a && voice_) a->SetVolume(voice_, volume_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioSystem* a = Existing(); a && voice_) a->SetLoop(voice_, loop_);
}

void AudioSource::Play() {
    // Playing again restarts from the beginning. The old voice is gone even if a check below
    // refuses the new one.
    Release();
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy() || !enabled()) {
        Debug::LogWarning("AudioSource on '" + (go ? go->name : std::string("?")) +
                          "': cannot play while its object is inactive or the source is disabled");
        return;
    }
    if (!clip_) {
        Debug::LogWarning("AudioSource on '" + go->name + "': no clip to play");
        return;
    }
    if (!Runtime::HasCurrent()) return;
    // Get may create the module, unlike Existing(). Start returns 0 on failure, which here means
    // no voice.
    voice_ = Runtime::Current().Get<AudioSystem>().Start(clip_, volume_, loop_);
}

void AudioSource::Stop() { Release(); }

void AudioSource::Pause() {
    if (AudioSystem* a = Existing(); a && voice_) a->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (AudioSystem* a = Existing(); a && voice_) a->SetPaused(voice_, false);
}

bool AudioSource::isPlaying() const {
    AudioSystem* a = Existing();
    // The system drops finished voices without telling the source, so a non-zero id alone does not
    // prove that it still plays.
    return a && voice_ && a->IsLive(voice_) && !a->IsPaused(voice_);
}

float AudioSource::time() const {
    AudioSystem* a = Existing();
    return a && voice_ ? static_cast<float>(a->Time(voice_)) : 0.f;
}

void AudioSource::EngineActivate(bool running) {
    if (running) {
        if (playOnAwake && clip_) Play();
    } else {
        Release();
    }
}

void AudioSource::EngineDestroy() { Release(); }

}  // namespace engine
