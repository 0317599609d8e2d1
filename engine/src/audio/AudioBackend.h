#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// What the audio module asks of a sound output. Voice ids come from the module.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Whether the output tells when a voice has ended; if not, the module ends voices by clip length.
    virtual bool reportsEnd() const = 0;
    virtual bool Start(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // `secondsLeftInPass`: how long until the current pass of the clip ends.
    virtual void SetLoop(int voice, bool loop, double secondsLeftInPass) = 0;
    // Still sounding (asked only when reportsEnd()).
    virtual bool Sounding(int voice) = 0;
};

// No output at all: the module's own clock is the truth.
class SilentAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    bool reportsEnd() const override { return false; }
    bool Start(int, const std::shared_ptr<const AudioClip>&, float, bool) override { return true; }
    void Stop(int) override {}
    void SetPaused(int, bool) override {}
    void SetVolume(int, float) override {}
    void SetLoop(int, bool, double) override {}
    bool Sounding(int) override { return true; }
};

// The real device through SDL2_mixer: one mixer channel per voice. Null, with `error` set, when no
// device could be opened.
std::unique_ptr<AudioBackend> OpenMixerBackend(const std::string& driver, std::string& error);

}  // namespace engine
