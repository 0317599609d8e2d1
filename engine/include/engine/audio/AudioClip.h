#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A sound in memory: 16-bit PCM, interleaved by channel. Clips are shared and immutable once made.
class AudioClip {
    struct Key {};

public:
    static constexpr int kMinFrequency = 8000;
    static constexpr int kMaxFrequency = 192000;
    static constexpr int kMaxChannels = 8;

    // From interleaved samples in [-1, 1] (values outside are clamped). Null, with an error logged, for
    // a channel count or rate the engine cannot play, or a sample count that is not whole frames.
    static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency);
    // A RIFF WAVE file (PCM of 8, 16, 24 or 32 bits, or 32-bit float). The clip is named after the file
    // without its folder and extension. Null, with an error logged, when the file cannot be read or decoded.
    // Only the file's layout is read here; the samples are read when first asked for, so a run that never
    // plays the sound never holds it (a file gone by then logs an error and plays as silence).
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    static std::shared_ptr<AudioClip> LoadWavFromMemory(std::string name, const std::uint8_t* bytes, std::size_t size);

    AudioClip(Key, std::string name, std::vector<std::int16_t> data, int channels, int frequency);
    // Where the samples of a clip read later lie in its file, and how they are stored.
    struct FileSamples {
        std::string path;
        std::uint64_t offset = 0;
        std::size_t frames = 0;
        int bits = 16;
        bool isFloat = false;
    };
    AudioClip(Key, std::string name, FileSamples file, int channels, int frequency);

    const std::string& name() const { return name_; }
    // Seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(samples()) / frequency_; }
    // Frames: one sample per channel.
    int samples() const { return static_cast<int>(frames_); }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    const std::vector<std::int16_t>& data() const;
    // The file the samples are read from, for outputs that stream them; empty for clips made in memory.
    const std::string& filePath() const { return file_.path; }
    // Whether the samples are held in memory (always, for clips made in memory).
    bool samplesInMemory() const;
    // Unique for the life of the program; backends key their converted copies by it.
    std::uint64_t id() const { return id_; }

private:
    std::string name_;
    std::size_t frames_;
    mutable std::vector<std::int16_t> data_;
    mutable std::once_flag read_;
    FileSamples file_;  // empty path: the samples were given or decoded at once
    int channels_;
    int frequency_;
    std::uint64_t id_;
};

}  // namespace engine
