/*
 * Keeps the list of playing voices and drives a sound output through AudioBackend, starting with a
 * silent one that OpenDevice can swap for the mixer. Start hands out rising ids and appends, so
 * voices_ stays sorted by id and Find can search it by halves. BeginFrame moves each unpaused
 * voice on by the frame's unscaled time and drops the voices that have ended. The calls that take
 * a voice id look it up first and change nothing for a voice that is gone.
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

AudioSystem::AudioSystem() : backend_(std::make_unique<SilentAudioBackend>()) {
    // Room for a busy board's sounds from the start: a sound starting or ending then makes none.
    voices_.reserve(kVoiceRoom);
    ended_.reserve(kVoiceRoom);
}

AudioSystem::~AudioSystem() {
    StopAll();
    backend_.reset();
}

std::string AudioSystem::backendName() const { return backend_->name(); }

bool AudioSystem::OpenDevice(const std::string& driver) {
    if (deviceOpen_) return true;
    std::string error;
    // The mixer is opened before anything is stopped, so a failure leaves the silent output and
    // its voices running on.
    auto mixer = OpenMixerBackend(driver, error);
    if (!mixer) {
        Debug::LogWarning("Audio: no sound device (" + error + "); playing silently");
        return false;
    }
    // The new output was never given the old voices' ids, so they are ended on the old one first.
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
    for (const Voice& v : voices_) backend_->Stop(v.id);
    voices_.clear();
}

void AudioSystem::BeginFrame() {
    // Sound runs on in real time: a paused game clock (timeScale 0) does not hold it.
    double dt = detail::TimeNow().unscaledDelta;
    ended_.clear();
    for (Voice& v : voices_) {
        const int id = v.id;
        if (v.paused) continue;
        double length = v.clip->lengthSeconds();
        v.position += dt;
        // A looping voice wraps: 1.9 s plus a 0.2 s frame in a 2 s clip gives 0.1 s. It ends here
        // only when the output says so.
        if (v.loop) {
            if (length > 0) v.position = std::fmod(v.position, length);
            if (backend_->reportsEnd() && !backend_->Sounding(id)) ended_.push_back(id);
            continue;
        }
        if (v.position + kEndEpsilon >= length) v.position = length;
        bool over = backend_->reportsEnd() ? !backend_->Sounding(id) : v.position >= length;
        if (over) ended_.push_back(id);
    }
    // Removed after the walk, since Erase shifts the elements of voices_ that the loop above steps
    // through.
    for (int id : ended_) {
        backend_->Stop(id);
        Erase(id);
    }
}

int AudioSystem::Start(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    // A refused start still uses up its id; the caller gets 0 for failure.
    int id = nextVoice_++;
    if (!backend_->Start(id, clip, std::clamp(volume, 0.f, 1.f), loop)) return 0;
    voices_.push_back(Voice{id, std::move(clip), loop, false, 0.0});
    return id;
}

const AudioSystem::Voice* AudioSystem::Find(int voice) const {
    auto it = std::lower_bound(voices_.begin(), voices_.end(), voice,
                               [](const Voice& v, int id) { return v.id < id; });
    return it != voices_.end() && it->id == voice ? &*it : nullptr;
}

bool AudioSystem::Erase(int voice) {
    const Voice* v = Find(voice);
    if (!v) return false;
    voices_.erase(voices_.begin() + (v - voices_.data()));
    return true;
}

void AudioSystem::Stop(int voice) {
    if (Erase(voice)) backend_->Stop(voice);
}

void AudioSystem::SetPaused(int voice, bool paused) {
    Voice* v = Find(voice);
    if (!v || v->paused == paused) return;
    v->paused = paused;
    backend_->SetPaused(voice, paused);
}

void AudioSystem::SetVolume(int voice, float volume) {
    if (Find(voice)) backend_->SetVolume(voice, std::clamp(volume, 0.f, 1.f));
}

void AudioSystem::SetLoop(int voice, bool loop) {
    Voice* v = Find(voice);
    if (!v || v->loop == loop) return;
    v->loop = loop;
    // The last argument is the rest of the current pass: a 3 s clip at 1 s leaves 2 s.
    backend_->SetLoop(voice, loop, v->clip->lengthSeconds() - v->position);
}

bool AudioSystem::IsPaused(int voice) const {
    const Voice* v = Find(voice);
    return v && v->paused;
}

double AudioSystem::Time(int voice) const {
    const Voice* v = Find(voice);
    return v ? v->position : 0.0;
}

}  // namespace engine
