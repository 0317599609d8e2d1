#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/audio/AudioClip.h"

namespace engine {

class AudioBackend;

// The audio module. Sources play through voices; the module keeps every voice's play time in unscaled
// frame time, so `time`, `isPlaying` and a clip's end behave the same with or without a sound device.
// It starts silent (headless runs and tests); OpenDevice switches to the real device.
class AudioSystem final : public System {
public:
    AudioSystem();
    ~AudioSystem() override;

    int order() const override { return -900; }
    void BeginFrame() override;

    // Opens the sound device through SDL2_mixer. `driver` asks SDL for one audio driver by name (empty:
    // SDL's own choice). On failure a warning is logged and playback stays silent. Voices playing at the
    // switch are stopped.
    bool OpenDevice(const std::string& driver = {});
    // Back to the silent backend; voices playing are stopped.
    void CloseDevice();
    bool deviceOpen() const { return deviceOpen_; }
    std::string backendName() const;

    // Voices: 0 is no voice. A voice ends by itself at its clip's end unless it loops.
    int Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(int voice);
    void SetPaused(int voice, bool paused);
    void SetVolume(int voice, float volume);
    void SetLoop(int voice, bool loop);
    // Started and not yet ended or stopped (paused voices included).
    bool IsLive(int voice) const { return Find(voice) != nullptr; }
    bool IsPaused(int voice) const;
    // Seconds into the clip; 0 for no live voice.
    double Time(int voice) const;
    std::size_t voiceCount() const { return voices_.size(); }

private:
    static constexpr std::size_t kVoiceRoom = 64;
    struct Voice {
        int id = 0;
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        bool paused = false;
        double position = 0;
    };
    void StopAll();
    const Voice* Find(int voice) const;
    Voice* Find(int voice) { return const_cast<Voice*>(std::as_const(*this).Find(voice)); }
    bool Erase(int voice);

    std::unique_ptr<AudioBackend> backend_;
    bool deviceOpen_ = false;
    // In id order (ids only grow, so a new voice goes last); a vector, so that playing a sound every
    // frame does not allocate once it has room.
    std::vector<Voice> voices_;
    std::vector<int> ended_;  // a frame's ended voices, kept for its room
    int nextVoice_ = 1;
};

}  // namespace engine
