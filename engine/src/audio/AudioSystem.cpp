/*
 * Keeps the table of playing voices and forwards changes to an output backend, which is silent
 * until a device is opened. BeginFrame advances each unpaused voice by real time and removes those
 * that have ended. Voices belong to the backend that started them, so switching backends stops
 * them all first.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/AudioBackend.h"
#include "engine/log/Debug.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Frame times add up in binary fractions: 60 frames of 1/60 s must still reach a one-second clip's end.
constexpr double kEndEpsilon = 1e-9;
}  // namespace

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    // Voices are stopped while the backend still exists.
    StopAll();
    backend_.reset();
}

std::string AudioSystem::backendName() const { return backend_->name(); }

bool AudioSystem::OpenDevice(const std::string& driver) {
    if (deviceOpen_) return true;
    std::string error;
    // The device is opened before anything is given up, so a failure leaves the current voices
    // playing silently.
    auto mixer = OpenMixerBackend(driver, error);
    if (!mixer) {
        Debug::LogWarning("Audio: no sound device (" + error + "); playing silently");
        return false;
    }
    StopAll();
    backend_ = std::move(mixer);
    deviceOpen_ = true;
    return true;
}

void AudioSystem::CloseDevice() {
    if (!deviceOpen_) return;
    StopAll();
    backend_ = std::make_unique<SilentAudioBackend>();
    deviceOpen_ = false;
}

void AudioSystem::StopAll() {
    for (auto& [id, v] : voices_) backend_->Stop(id);
    voices_.clear();
}

void AudioSystem::BeginFrame() {
    // Sound runs on in real time: a paused game clock (timeScale 0) does not hold it.
    double dt = detail::TimeNow().unscaledDelta;
    // Collected first and erased afterwards, since erasing inside the loop would invalidate its
    // iterator.
    std::vector<int> ended;
    for (auto& [id, v] : voices_) {
        if (v.paused) continue;
        double length = v.clip->lengthSeconds();
        v.position += dt;
        if (v.loop) {
            // Wraps the position: 1.9 s plus 0.2 s in a 2 s clip gives 0.1 s. A zero length would
            // make fmod return NaN.
            if (length > 0) v.position = std::fmod(v.position, length);
            if (backend_->reportsEnd() && !backend_->Sounding(id)) ended.push_back(id);
            continue;
        }
        if (v.position + kEndEpsilon >= length) v.position = length;
        // A backend that reports ends decides by itself, even if the clock here has already
        // reached the clip's length.
        bool over = backend_->reportsEnd() ? !backend_->Sounding(id) : v.position >= length;
        if (over) ended.push_back(id);
    }
    for (int id : ended) {
        backend_->Stop(id);
        voices_.erase(id);
    }
}

int AudioSystem::Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    // The number is used up even when the backend refuses, so a failed start does not share its id
    // with the next voice.
    int id = nextVoice_++;
    if (!backend_->Start(id, clip, std::clamp(volume, 0.f, 1.f), loop)) return 0;
    voices_[id] = Voice{std::move(clip), loop, false, 0.0};
    return id;
}

void AudioSystem::Stop(int voice) {
    // Unknown or finished ids never reach the backend, so stopping twice does nothing.
    if (voices_.erase(voice)) backend_->Stop(voice);
}

void AudioSystem::SetPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    backend_->SetPaused(voice, paused);
}

void AudioSystem::SetVolume(int voice, float volume) {
    if (voices_.count(voice)) backend_->SetVolume(voice, std::clamp(volume, 0.f, 1.f));
}

void AudioSystem::SetLoop(int voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.loop == loop) return;
    it->second.loop = loop;
    // A 3 s clip at 1.2 s has 1.8 s left in its pass.
    backend_->SetLoop(voice, loop, it->second.clip->lengthSeconds() - it->second.position);
}

bool AudioSystem::IsPaused(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.paused;
}

double AudioSystem::Time(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.position;
}

}  // namespace engine
