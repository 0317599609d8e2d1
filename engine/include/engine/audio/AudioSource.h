#pragma once
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

// Plays one clip at a time on its object. It plays only while its object is active and the source is
// enabled, and stops when either goes away or the object is destroyed.
class AudioSource final : public Behaviour {
    ZORBEL_COMPONENT(AudioSource)
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops what is playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    // Clamped to 0..1; applies at once to a playing sound.
    void SetVolume(float volume);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    // Play the clip each time the source becomes active.
    bool playOnAwake = true;

    // Starts the clip from its beginning, also when it is playing or paused.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Sounding now: false when stopped, paused or past the end of a clip that does not loop.
    bool isPlaying() const;
    // Seconds into the clip; 0 when stopped.
    float time() const;

protected:
    void EngineActivate(bool running) override;
    void EngineDestroy() override;

private:
    void Release();
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool loop_ = false;
    int voice_ = 0;
};

}  // namespace engine
