#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/log/Debug.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> nextClipId{1};

bool PlayableShape(int channels, int frequency) {
    return channels >= 1 && channels <= AudioClip::kMaxChannels && frequency >= AudioClip::kMinFrequency &&
           frequency <= AudioClip::kMaxFrequency;
}

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::int16_t FromFloat(float v) {
    if (!(v == v)) v = 0;  // NaN
    v = std::clamp(v, -1.f, 1.f);
    return static_cast<std::int16_t>(std::lround(v * 32767.f));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

AudioClip::AudioClip(Key, std::string name, std::vector<std::int16_t> data, int channels, int frequency)
    : name_(std::move(name)), data_(std::move(data)), channels_(channels), frequency_(frequency),
      id_(nextClipId.fetch_add(1)) {}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency) {
    if (!PlayableShape(channels, frequency)) {
        Debug::LogError("AudioClip '" + name + "': unsupported shape (" + std::to_string(channels) + " channels, " +
                        std::to_string(frequency) + " Hz)");
        return nullptr;
    }
    if (samples.size() % static_cast<std::size_t>(channels) != 0) {
        Debug::LogError("AudioClip '" + name + "': " + std::to_string(samples.size()) +
                        " samples are not whole frames of " + std::to_string(channels) + " channels");
        return nullptr;
    }
    std::vector<std::int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), FromFloat);
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(pcm), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogError("AudioClip: cannot open '" + path + "'");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Debug::LogError("AudioClip: cannot read '" + path + "'");
        return nullptr;
    }
    return LoadWavFromMemory(std::filesystem::path(path).stem().string(), bytes.data(), bytes.size());
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::string name, const std::uint8_t* bytes,
                                                        std::size_t size) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
        Debug::LogError("AudioClip '" + name + "': not a playable WAVE file (" + why + ")");
        return nullptr;
    };
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return fail("no RIFF WAVE header");

    const std::uint8_t* fmt = nullptr;
    std::size_t fmtSize = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    bool truncated = false;
    std::size_t pos = 12;
    while (pos + 8 <= size) {
        const std::uint8_t* chunk = bytes + pos;
        std::size_t chunkSize = U32(chunk + 4);
        std::size_t avail = size - pos - 8;
        if (chunkSize > avail) {
            truncated = true;
            chunkSize = avail;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !fmt) {
            fmt = chunk + 8;
            fmtSize = chunkSize;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !data) {
            data = chunk + 8;
            dataSize = chunkSize;
        }
        pos += 8 + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }
    if (!fmt) return fail("no fmt chunk");
    if (fmtSize < 16) return fail("fmt chunk too short");
    if (!data) return fail("no data chunk");

    std::uint16_t format = U16(fmt);
    int channels = U16(fmt + 2);
    auto frequency = static_cast<std::int64_t>(U32(fmt + 4));
    std::size_t blockAlign = U16(fmt + 12);
    int bits = U16(fmt + 14);
    if (format == kFormatExtensible) {
        if (fmtSize < 40) return fail("extensible fmt chunk too short");
        format = U16(fmt + 24);  // the sub-format GUID starts with the plain format code
    }
    if (format != kFormatPcm && format != kFormatFloat) return fail("format " + std::to_string(format));
    bool isFloat = format == kFormatFloat;
    if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
        return fail(std::to_string(bits) + "-bit samples");
    if (!PlayableShape(channels, static_cast<int>(std::min<std::int64_t>(frequency, 1 << 30))))
        return fail(std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz");
    std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
    if (blockAlign != bytesPerSample * static_cast<std::size_t>(channels)) return fail("inconsistent block size");
    if (truncated) Debug::LogWarning("AudioClip '" + name + "': file is cut short; playing what is there");

    std::size_t frames = dataSize / blockAlign;
    std::vector<std::int16_t> pcm(frames * static_cast<std::size_t>(channels));
    const std::uint8_t* p = data;
    for (std::int16_t& out : pcm) {
        switch (bits) {
            case 8: out = static_cast<std::int16_t>((p[0] - 128) * 256); break;
            case 16: out = static_cast<std::int16_t>(U16(p)); break;
            case 24: out = static_cast<std::int16_t>(U16(p + 1)); break;  // keep the top 16 bits
            case 32:
                if (isFloat) {
                    std::uint32_t raw = U32(p);
                    float f;
                    std::memcpy(&f, &raw, sizeof f);
                    out = FromFloat(f);
                } else {
                    out = static_cast<std::int16_t>(U16(p + 2));
                }
                break;
        }
        p += bytesPerSample;
    }
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(pcm), channels, static_cast<int>(frequency));
}

}  // namespace engine
