/*
 * Makes audio clips from float samples, WAVE files or WAVE bytes in memory, and hands out their
 * samples as interleaved 16-bit PCM. A WAVE source first goes through ParseWav, which finds the
 * samples and refuses layouts that Decode cannot handle. Clips from memory are converted at once,
 * whereas a clip from a file keeps its path and offset and reads its samples when data() is first
 * called. The factories validate the shape before constructing, and the constructors rely on that.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/log/Debug.h"

namespace engine {
namespace {

// Starts at 1, so no clip gets id 0; atomic, so clips made on different threads still get distinct
// ids.
std::atomic<std::uint64_t> nextClipId{1};

// The lower bound on channels also protects the later divisions by the channel count.
bool PlayableShape(int channels, int frequency) {
    return channels >= 1 && channels <= AudioClip::kMaxChannels && frequency >= AudioClip::kMinFrequency &&
           frequency <= AudioClip::kMaxFrequency;
}

// Assembles little-endian bytes whatever the host's byte order or the pointer's alignment: 10 27
// 00 00 gives 10000. The casts come before the shifts because a top byte of 0x80 or more would
// overflow a signed int.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::int16_t FromFloat(float v) {
    // NaN has to go before the clamp, which would let it through to lround.
    if (!(v == v)) v = 0;  // NaN
    v = std::clamp(v, -1.f, 1.f);
    // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.5 gives
    // 16384 after rounding 16383.5.
    return static_cast<std::int16_t>(std::lround(v * 32767.f));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Samples of `bits` (or 32-bit float) as 16-bit PCM.
std::vector<std::int16_t> Decode(const std::uint8_t* p, std::size_t count, int bits, bool isFloat) {
    // The caller must provide count * bits / 8 readable bytes at `p` and a bit depth that ParseWav
    // has accepted.
    std::vector<std::int16_t> pcm(count);
    std::size_t bytesPerSample = static_cast<std::size_t>(bits / 8);
    for (std::int16_t& out : pcm) {
        switch (bits) {
            // 8-bit WAVE samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            case 8: out = static_cast<std::int16_t>((p[0] - 128) * 256); break;
            case 16: out = static_cast<std::int16_t>(U16(p)); break;
            case 24: out = static_cast<std::int16_t>(U16(p + 1)); break;  // keep the top 16 bits
            case 32:
                if (isFloat) {
                    std::uint32_t raw = U32(p);
                    float f;
                    // Copies the bits instead of casting the pointer, which would break the
                    // aliasing rules.
                    std::memcpy(&f, &raw, sizeof f);
                    out = FromFloat(f);
                } else {
                    // Skips the two low bytes and keeps the top 16 bits, as for 24-bit samples.
                    out = static_cast<std::int16_t>(U16(p + 2));
                }
                break;
        }
        p += bytesPerSample;
    }
    return pcm;
}

// What a WAVE file's header says: where its samples are and how they are stored.
struct WavLayout {
    std::size_t dataOffset = 0, dataSize = 0;
    int channels = 0, frequency = 0, bits = 0;
    bool isFloat = false, truncated = false;
    // Whole frames only: 10 bytes of 16-bit stereo are 2 frames and the last 2 bytes are dropped.
    // Call it once ParseWav has succeeded, as bits and channels are zero until then.
    std::size_t frames() const { return dataSize / (static_cast<std::size_t>(bits / 8) * channels); }
};

// Reads the layout from the file's first `size` bytes of `total` (chunk bodies other than fmt need not
// be there). Empty `why` on success.
WavLayout ParseWav(const std::uint8_t* bytes, std::size_t size, std::size_t total, std::string& why,
                   const std::function<bool(std::size_t offset, std::size_t length, std::vector<std::uint8_t>&)>& more) {
    // Walks the chunks in file order, taking bytes from the front buffer where they reach and from
    // `more` where they do not. On failure `why` is set and the returned layout is partly filled,
    // so callers must test `why` first.
    WavLayout w;
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        why = "no RIFF WAVE header";
        return w;
    }
    std::vector<std::uint8_t> fmtBytes;
    std::size_t fmtSize = 0;
    bool haveFmt = false, haveData = false;
    std::size_t pos = 12;
    std::vector<std::uint8_t> header;
    // Fewer than 8 bytes left cannot hold a chunk header and are ignored.
    while (pos + 8 <= total) {
        const std::uint8_t* chunk = nullptr;
        if (pos + 8 <= size) {
            chunk = bytes + pos;
        } else {
            if (!more(pos, 8, header)) break;
            chunk = header.data();
        }
        std::size_t chunkSize = U32(chunk + 4);
        std::size_t avail = total - pos - 8;
        // A chunk may claim more than the file holds: 1000 bytes declared with 600 left becomes
        // 600. The clip stays playable and the caller warns about it.
        if (chunkSize > avail) {
            w.truncated = true;
            chunkSize = avail;
        }
        // The first fmt chunk counts and later ones are skipped, as with data chunks below.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFmt) {
            haveFmt = true;
            fmtSize = chunkSize;
            // The highest field read below ends at byte 26, so 64 bytes are plenty and a huge
            // declared size costs no memory. The length checks still use the full fmtSize.
            std::size_t keep = std::min<std::size_t>(chunkSize, 64);
            if (pos + 8 + keep <= size) fmtBytes.assign(bytes + pos + 8, bytes + pos + 8 + keep);
            else if (!more(pos + 8, keep, fmtBytes)) break;
        } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
            haveData = true;
            w.dataOffset = pos + 8;
            w.dataSize = chunkSize;
        }
        // A 5-byte body therefore moves the position by 8 + 5 + 1 = 14.
        pos += 8 + chunkSize + (chunkSize & 1);  // chunks are padded to an even size
    }
    // The comma expression stores the reason and then returns the layout. These checks come before
    // any fmt field is read, so the first 16 bytes are known to be there.
    if (!haveFmt) return why = "no fmt chunk", w;
    if (fmtSize < 16) return why = "fmt chunk too short", w;
    if (!haveData) return why = "no data chunk", w;
    const std::uint8_t* fmt = fmtBytes.data();
    std::uint16_t format = U16(fmt);
    w.channels = U16(fmt + 2);
    auto frequency = static_cast<std::int64_t>(U32(fmt + 4));
    std::size_t blockAlign = U16(fmt + 12);
    w.bits = U16(fmt + 14);
    if (format == kFormatExtensible) {
        // Has to precede the read at offset 24, which lies beyond a plain 16-byte fmt chunk.
        if (fmtSize < 40) return why = "extensible fmt chunk too short", w;
        format = U16(fmt + 24);  // the sub-format GUID starts with the plain format code
    }
    if (format != kFormatPcm && format != kFormatFloat) return why = "format " + std::to_string(format), w;
    w.isFloat = format == kFormatFloat;
    if (w.isFloat ? w.bits != 32 : (w.bits != 8 && w.bits != 16 && w.bits != 24 && w.bits != 32))
        return why = std::to_string(w.bits) + "-bit samples", w;
    // The rate is an unsigned 32-bit value; capping it keeps the cast to int from turning
    // 4294967295 negative, while the message still shows the real figure.
    if (!PlayableShape(w.channels, static_cast<int>(std::min<std::int64_t>(frequency, 1 << 30))))
        return why = std::to_string(w.channels) + " channels at " + std::to_string(frequency) + " Hz", w;
    w.frequency = static_cast<int>(frequency);
    std::size_t bytesPerSample = static_cast<std::size_t>(w.bits / 8);
    // Decode and frames() take samples to be tightly packed: 16-bit stereo must have blocks of 4
    // bytes.
    if (blockAlign != bytesPerSample * static_cast<std::size_t>(w.channels)) return why = "inconsistent block size", w;
    return w;
}

}  // namespace

// `frames_` reads the size of `data` before `data_` takes it over. Members initialise in the order
// of their declaration, so `frames_` must stay declared ahead of `data_`.
AudioClip::AudioClip(Key, std::string name, std::vector<std::int16_t> data, int channels, int frequency)
    : name_(std::move(name)),
      frames_(data.size() / static_cast<std::size_t>(channels)),
      data_(std::move(data)),
      channels_(channels),
      frequency_(frequency),
      id_(nextClipId.fetch_add(1)) {}

AudioClip::AudioClip(Key, std::string name, FileSamples file, int channels, int frequency)
    : name_(std::move(name)),
      frames_(file.frames),
      file_(std::move(file)),
      channels_(channels),
      frequency_(frequency),
      id_(nextClipId.fetch_add(1)) {}

// call_once makes the first caller read the file while concurrent callers wait, so all of them see
// the finished vector. An empty path marks a clip whose samples came from memory.
const std::vector<std::int16_t>& AudioClip::data() const {
    if (file_.path.empty()) return data_;
    std::call_once(read_, [this] {
        std::size_t count = frames_ * static_cast<std::size_t>(channels_);
        std::vector<std::uint8_t> bytes(count * static_cast<std::size_t>(file_.bits / 8));
        std::ifstream in(file_.path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(file_.offset));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!in) {
            Debug::LogError("AudioClip '" + name_ + "': cannot read its samples from '" + file_.path +
                            "' any more; it plays as silence");
            // Silence of the full length keeps the sample count in step with `frames_`. Returning
            // normally also completes the call_once, so the read is not tried again.
            data_.assign(count, 0);
            return;
        }
        data_ = Decode(bytes.data(), count, file_.bits, file_.isFloat);
    });
    return data_;
}

// For a clip from a file with at least one frame, this turns true once data() has filled the
// vector.
bool AudioClip::samplesInMemory() const { return file_.path.empty() || !data_.empty(); }

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, const std::vector<float>& samples, int channels,
                                             int frequency) {
    if (!PlayableShape(channels, frequency)) {
        Debug::LogError("AudioClip '" + name + "': unsupported shape (" + std::to_string(channels) + " channels, " +
                        std::to_string(frequency) + " Hz)");
        return nullptr;
    }
    // Comes after the shape check, which rules out a modulo by zero. 7 samples in 2 channels are
    // refused; an empty list passes and makes a clip of no frames.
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
    std::error_code ec;
    auto total = static_cast<std::size_t>(std::filesystem::file_size(path, ec));
    // On failure file_size returns a huge value, so the error code is tested before `total` is
    // used.
    if (ec) {
        Debug::LogError("AudioClip: cannot read '" + path + "'");
        return nullptr;
    }
    // The headers sit at the front of the file: read that much now, and seek for any that do not.
    std::vector<std::uint8_t> front(std::min<std::size_t>(total, 4096));
    // Asks for exactly the bytes the file size promised, so a short read counts as a failure.
    in.read(reinterpret_cast<char*>(front.data()), static_cast<std::streamsize>(front.size()));
    if (!in) {
        Debug::LogError("AudioClip: cannot read '" + path + "'");
        return nullptr;
    }
    bool readFailed = false;
    // A failed read is remembered in `readFailed`, because ParseWav merely stops its walk and
    // cannot tell the reason.
    auto more = [&](std::size_t offset, std::size_t length, std::vector<std::uint8_t>& out) {
        out.resize(length);
        in.seekg(static_cast<std::streamoff>(offset));
        in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(length));
        if (!in) readFailed = true;
        return !readFailed;
    };
    std::string name = std::filesystem::path(path).stem().string();
    std::string why;
    WavLayout w = ParseWav(front.data(), front.size(), total, why, more);
    // Tested before `why`: after a failed read the parser may complain of a missing chunk, which
    // would hide the real cause.
    if (readFailed) {
        Debug::LogError("AudioClip: cannot read '" + path + "'");
        return nullptr;
    }
    if (!why.empty()) {
        Debug::LogError("AudioClip '" + name + "': not a playable WAVE file (" + why + ")");
        return nullptr;
    }
    if (w.truncated) Debug::LogWarning("AudioClip '" + name + "': file is cut short; playing what is there");
    FileSamples file{path, w.dataOffset, w.frames(), w.bits, w.isFloat};
    return std::make_shared<AudioClip>(Key{}, std::move(name), std::move(file), w.channels, w.frequency);
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(std::string name, const std::uint8_t* bytes,
                                                        std::size_t size) {
    std::string why;
    // `size` is also passed as the total, so the chunks it visits lie within the buffer.
    WavLayout w = ParseWav(bytes, size, size, why, [](std::size_t, std::size_t, std::vector<std::uint8_t>&) {
        return false;  // everything is in memory already
    });
    if (!why.empty()) {
        Debug::LogError("AudioClip '" + name + "': not a playable WAVE file (" + why + ")");
        return nullptr;
    }
    if (w.truncated) Debug::LogWarning("AudioClip '" + name + "': file is cut short; playing what is there");
    std::size_t count = w.frames() * static_cast<std::size_t>(w.channels);
    // Decoded here and now, so the caller may free `bytes` afterwards.
    return std::make_shared<AudioClip>(Key{}, std::move(name), Decode(bytes + w.dataOffset, count, w.bits, w.isFloat),
                                       w.channels, w.frequency);
}

}  // namespace engine
