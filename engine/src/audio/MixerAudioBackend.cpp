/*
 * Plays engine voices through SDL_mixer. Open brings up SDL audio and the device; Start then
 * streams a long clip from its file through the single music stream, or converts the clip to the
 * device's format and plays it on a mixer channel. The control calls compare the voice with
 * stream_.voice first and look in voices_ otherwise. Sounding is more than a query: it restarts
 * sounds whose loop was turned on late and frees those that ended, so a finished voice keeps its
 * channel until Sounding or Stop is called for it.
 */
#include "app/SdlLibraries.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include "audio/AudioBackend.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

constexpr int kDeviceFrequency = 44100;
constexpr int kDeviceChannels = 2;
// One buffer of 1024 frames lasts about 23 ms at 44100 Hz. A smaller one lowers latency, a larger
// one lowers the risk of dropouts.
constexpr int kChunkFrames = 1024;
constexpr int kInitialMixChannels = 16;
// Clips at least this long that come from a file (the music) are streamed from it, not held whole.
constexpr double kStreamSeconds = 10.0;

using Clock = std::chrono::steady_clock;

// Voice ids must not be 0: owners_ and stream_.voice use 0 to mean that nothing is there.
class MixerAudioBackend final : public AudioBackend {
public:
    // Has to succeed before anything is played. On failure error holds the reason and open_ stays
    // false, which turns the destructor into a no-op.
    bool Open(const std::string& driver, std::string& error) {
        if (!LoadMix(&error)) return false;
        // The hint only steers this initialisation; whatever was set before is put back.
        const char* old = Sdl().GetHint(SDL_HINT_AUDIODRIVER);
        // A copy is needed because SDL may free the old string when the hint is set again below.
        std::string previous = old ? old : "";
        bool hadHint = old != nullptr;
        if (!driver.empty()) Sdl().SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
        int initFailed = Sdl().InitSubSystem(SDL_INIT_AUDIO);
        if (!driver.empty()) {
            if (hadHint) Sdl().SetHint(SDL_HINT_AUDIODRIVER, previous.c_str());
            else Sdl().ResetHint(SDL_HINT_AUDIODRIVER);
        }
        if (initFailed != 0) {
            error = Sdl().GetError();
            return false;
        }
        if (Mix().OpenAudio(kDeviceFrequency, AUDIO_S16SYS, kDeviceChannels, kChunkFrames) != 0) {
            error = SdlError();
            // The destructor skips a backend that never opened, so the subsystem has to be given
            // back here.
            Sdl().QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        open_ = true;
        // The device may open with other values than those asked for; clips are converted to the
        // ones read back here.
        Mix().QuerySpec(&frequency_, &format_, &channels_);
        // Sized by the number of channels the mixer granted, so that an index into owners_ is a
        // valid channel number.
        owners_.assign(static_cast<std::size_t>(Mix().AllocateChannels(kInitialMixChannels)), 0);
        Debug::Log(std::string("Audio: sound device open (") + Sdl().GetCurrentAudioDriver() + ", " +
                   std::to_string(frequency_) + " Hz, " + std::to_string(channels_) + " channels)");
        return true;
    }

    // Sound is halted before the chunks and the music it reads are freed, and the mixer is closed
    // only after that because freeing goes through it.
    ~MixerAudioBackend() override {
        if (!open_) return;
        Mix().HaltChannel(-1);
        EndStream();
        for (auto& [id, c] : cache_) Free(c);
        Mix().CloseAudio();
        Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* name() const override { return "mixer"; }
    bool reportsEnd() const override { return true; }

    // Streaming is tried first, and its refusal is no error: the clip is then played from memory.
    // False means neither way worked, and no voice is recorded.
    bool Start(int voice, const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override {
        if (StartStream(voice, *clip, volume, loop)) return true;
        Mix_Chunk* chunk = ChunkFor(clip);
        if (!chunk) return false;
        int channel = FreeChannel();
        if (channel < 0) return false;
        Mix().Volume(channel, ToMixVolume(volume));
        // The mixer takes -1 as repeat without end and 0 as play once. On failure owners_ is still
        // untouched, so the channel stays free.
        if (Mix().PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
            Debug::LogWarning(std::string("Audio: cannot play '") + clip->name() + "': " + SdlError());
            return false;
        }
        owners_[static_cast<std::size_t>(channel)] = voice;
        voices_[voice] = {channel, chunk, loop, loop};
        return true;
    }

    void Stop(int voice) override {
        if (voice == stream_.voice) return EndStream();
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        Mix().HaltChannel(it->second.channel);
        owners_[static_cast<std::size_t>(it->second.channel)] = 0;
        voices_.erase(it);
    }

    // The stream needs its own path because a pending stop time has to stand still while it is
    // paused.
    void SetPaused(int voice, bool paused) override {
        if (voice == stream_.voice) return PauseStream(paused);
        if (auto* v = Find(voice)) paused ? Mix().Pause(v->channel) : Mix().Resume(v->channel);
    }

    void SetVolume(int voice, float volume) override {
        if (voice == stream_.voice) {
            Mix().VolumeMusic(ToMixVolume(volume));
            return;
        }
        if (auto* v = Find(voice)) Mix().Volume(v->channel, ToMixVolume(volume));
    }

    // secondsLeftInPass matters only when a loop is turned off on a sound that was started
    // looping.
    void SetLoop(int voice, bool loop, double secondsLeftInPass) override {
        if (voice == stream_.voice) {
            stream_.wantLoop = loop;
            // Looping music repeats until told when to stop: at the end of the pass it is in.
            stream_.stopIn.reset();
            stream_.stopAt.reset();
            if (stream_.startedLooping && !loop) {
                auto left = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(secondsLeftInPass));
                if (stream_.paused) stream_.stopIn = left;
                else stream_.stopAt = Clock::now() + left;
            }
            return;
        }
        auto* v = Find(voice);
        if (!v) return;
        // For a channel the rest of the pass is rounded up to whole milliseconds, so 1.2342 s
        // becomes 1235 and the tail is not cut; -1 cancels an earlier expiry.
        v->wantLoop = loop;
        // A channel started looping repeats until told when to stop; a one-shot is restarted at its end.
        if (v->startedLooping)
            Mix().ExpireChannel(v->channel, loop ? -1 : static_cast<int>(std::ceil(secondsLeftInPass * 1000.0)));
    }

    bool Sounding(int voice) override {
        if (voice == stream_.voice) return StreamSounding();
        auto* v = Find(voice);
        if (!v) return false;
        if (Mix().Playing(v->channel)) return true;
        // The loop was turned on while a one-shot was playing. It is replayed endlessly on the
        // same channel, and startedLooping is set so that a later SetLoop(false) gives it an
        // expiry.
        if (v->wantLoop && !v->startedLooping && Mix().PlayChannel(v->channel, v->chunk, -1) >= 0) {
            v->startedLooping = true;
            return true;
        }
        // The channel is released before the erase, since v points into voices_ and dangles
        // afterwards.
        owners_[static_cast<std::size_t>(v->channel)] = 0;
        voices_.erase(voice);
        return false;
    }

private:
    // The one clip streamed from its file at a time (SDL_mixer has one music stream); 0: none.
    struct Stream {
        int voice = 0;
        Mix_Music* music = nullptr;
        // startedLooping is what the mixer was told, wantLoop what the caller asked for last. At
        // most one of stopAt and stopIn is set.
        bool startedLooping = false, wantLoop = false, paused = false;
        std::optional<Clock::time_point> stopAt;  // a loop turned off: the end of its current pass
        std::optional<Clock::duration> stopIn;    // the same while paused
    };

    bool StartStream(int voice, const AudioClip& clip, float volume, bool loop) {
        // One long clip streams at a time; a second one started meanwhile is played from memory. A
        // clip of exactly 10 s is streamed, one of 9.9 s is not.
        if (stream_.voice != 0 || clip.filePath().empty() || clip.lengthSeconds() < kStreamSeconds) return false;
        Mix_Music* music = Mix().LoadMUS(clip.filePath().c_str());
        if (!music) {
            Debug::LogWarning("Audio: cannot stream '" + clip.name() + "' (" + SdlError() + "); playing it from memory");
            return false;
        }
        Mix().VolumeMusic(ToMixVolume(volume));
        if (Mix().PlayMusic(music, loop ? -1 : 0) != 0) {
            Debug::LogWarning("Audio: cannot stream '" + clip.name() + "' (" + SdlError() + "); playing it from memory");
            Mix().FreeMusic(music);
            return false;
        }
        stream_ = Stream{};
        stream_.voice = voice;
        stream_.music = music;
        stream_.startedLooping = stream_.wantLoop = loop;
        return true;
    }

    // The steady clock runs on during a pause, so the stop time is turned into a remaining
    // duration and back. With 3 s left, a pause of 10 s still leaves 3 s after resuming.
    void PauseStream(bool paused) {
        if (paused == stream_.paused) return;
        stream_.paused = paused;
        if (paused) {
            Mix().PauseMusic();
            // A stop time already passed becomes zero, which ends the stream at the first poll
            // after it resumes.
            if (stream_.stopAt) stream_.stopIn = std::max(Clock::duration::zero(), *stream_.stopAt - Clock::now());
            stream_.stopAt.reset();
        } else {
            Mix().ResumeMusic();
            if (stream_.stopIn) stream_.stopAt = Clock::now() + *stream_.stopIn;
            stream_.stopIn.reset();
        }
    }

    bool StreamSounding() {
        // Checked before PlayingMusic, because music started looping would report that it is
        // playing for ever.
        if (stream_.stopAt && Clock::now() >= *stream_.stopAt) {
            EndStream();
            return false;
        }
        if (stream_.paused || Mix().PlayingMusic()) return true;
        if (stream_.wantLoop && !stream_.startedLooping && Mix().PlayMusic(stream_.music, -1) == 0) {
            stream_.startedLooping = true;
            return true;
        }
        EndStream();
        return false;
    }

    // Does nothing when no music is loaded. Resetting stream_ puts its voice back to 0, which lets
    // the next long clip stream.
    void EndStream() {
        if (!stream_.music) return;
        Mix().HaltMusic();
        Mix().FreeMusic(stream_.music);
        stream_ = Stream{};
    }

    // The chunk is borrowed from cache_ and kept so that Sounding can replay it; channel is also
    // the index into owners_.
    struct Playing {
        int channel;
        Mix_Chunk* chunk;
        bool startedLooping;
        bool wantLoop;
    };
    // Owns the buffer and the chunk that points into it. The weak pointer lets the clip die while
    // its conversion is still cached.
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        Uint8* buffer = nullptr;
        Mix_Chunk* chunk = nullptr;
    };

    // Input outside 0 to 1 is clamped. MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 1.5 gives 128.
    static int ToMixVolume(float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
    }

    Playing* Find(int voice) {
        auto it = voices_.find(voice);
        return it == voices_.end() ? nullptr : &it->second;
    }

    // Takes the lowest free channel. When all are taken it asks for twice as many: from 16 it
    // grows to 32 and returns channel 16.
    int FreeChannel() {
        for (std::size_t i = 0; i < owners_.size(); ++i)
            if (owners_[i] == 0) return static_cast<int>(i);
        int more = static_cast<int>(owners_.size()) * 2;
        int got = Mix().AllocateChannels(more);
        // Fewer channels than asked for will do, as long as there is at least one new one.
        if (got <= static_cast<int>(owners_.size())) {
            Debug::LogWarning("Audio: no free mixer channel");
            return -1;
        }
        int first = static_cast<int>(owners_.size());
        owners_.resize(static_cast<std::size_t>(got), 0);
        return first;
    }

    // The chunk goes first because it refers to the buffer, which FreeChunk leaves alone for a
    // chunk made by QuickLoad_RAW.
    static void Free(Converted& c) {
        if (c.chunk) Mix().FreeChunk(c.chunk);  // halts any channel still playing it
        Sdl().free(c.buffer);
        c.chunk = nullptr;
        c.buffer = nullptr;
    }

    // Clips are converted to the device's format once, on first play, and dropped once the clip is gone.
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
        for (auto it = cache_.begin(); it != cache_.end();) {
            if (it->second.clip.expired()) {
                Free(it->second);
                it = cache_.erase(it);
            } else {
                ++it;
            }
        }
        if (auto it = cache_.find(clip->id()); it != cache_.end()) return it->second.chunk;
        if (clip->data().empty()) return nullptr;

        SDL_AudioCVT cvt;
        // A negative result means the conversion is impossible, 0 that the formats already match,
        // and a positive one that ConvertAudio has to run.
        int built = Sdl().BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(),
                                      format_, static_cast<Uint8>(channels_), frequency_);
        if (built < 0) {
            Debug::LogWarning("Audio: cannot convert '" + clip->name() + "': " + Sdl().GetError());
            return nullptr;
        }
        int bytes = static_cast<int>(clip->data().size() * sizeof(std::int16_t));
        // SDL converts in place, so the buffer must hold the largest intermediate form: 1000 bytes
        // with a len_mult of 2 need 2000.
        auto* buffer = static_cast<Uint8*>(Sdl().malloc(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult)));
        if (!buffer) return nullptr;
        std::memcpy(buffer, clip->data().data(), static_cast<std::size_t>(bytes));
        int length = bytes;
        if (built > 0) {
            cvt.buf = buffer;
            cvt.len = bytes;
            if (Sdl().ConvertAudio(&cvt) != 0) {
                Debug::LogWarning("Audio: cannot convert '" + clip->name() + "': " + Sdl().GetError());
                Sdl().free(buffer);
                return nullptr;
            }
            // The converted length can differ from the input and from the size of the buffer, so
            // only this much is played.
            length = cvt.len_cvt;
        }
        // QuickLoad_RAW keeps the pointer without copying, so the buffer has to outlive the chunk.
        Mix_Chunk* chunk = Mix().QuickLoad_RAW(buffer, static_cast<Uint32>(length));
        if (!chunk) {
            Sdl().free(buffer);
            return nullptr;
        }
        cache_[clip->id()] = Converted{clip, buffer, chunk};
        return chunk;
    }

    bool open_ = false;
    int frequency_ = 0;
    Uint16 format_ = 0;
    int channels_ = 0;
    std::vector<int> owners_;  // voice per mixer channel, 0 when free
    // The inverse of owners_; an entry is added or removed together with its owner slot.
    std::unordered_map<int, Playing> voices_;
    std::unordered_map<std::uint64_t, Converted> cache_;
    Stream stream_;
};

}  // namespace

// Returns null with the reason in error when the device can't be opened. An empty driver name
// leaves the audio driver hint as it is.
std::unique_ptr<AudioBackend> OpenMixerBackend(const std::string& driver, std::string& error) {
    auto backend = std::make_unique<MixerAudioBackend>();
    if (!backend->Open(driver, error)) return nullptr;
    return backend;
}

}  // namespace engine
