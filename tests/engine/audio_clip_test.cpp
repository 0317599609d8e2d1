/*
 * Builds small WAVE files in memory, spoils chosen parts of them and checks what AudioClip makes
 * of the result. Wav holds the header values and the sample bytes, Bytes turns them into a file
 * image, and Load hands that image to the decoder. The expected samples are signed 16-bit values
 * whatever the source format was. Later tests write the same images to disk, where the layout is
 * read first and the samples when they are asked for.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// Builds WAVE files byte by byte, so each test can break exactly one thing.
struct Wav {
    // The defaults describe a valid file, 16-bit mono PCM at 8 kHz, so a test changes just the
    // value it is about.
    std::uint16_t format = 1, channels = 1, bits = 16;
    std::uint32_t rate = 8000;
    // Added to the correct block size. For 16-bit mono that size is 2, so -2 writes 0 and 5 writes
    // 7.
    int blockAlignDelta = 0;
    std::vector<std::uint8_t> data;
    // Added to the size the data chunk declares. The bytes that follow are unchanged, so a
    // positive value makes the header promise more than the file has.
    std::int64_t dataSizeDelta = 0;
    bool withFmt = true, withData = true;
    // The declared size. At least 16 bytes of body are written whatever it says, so 12 makes a
    // chunk whose header is too short for its own fields.
    std::uint32_t fmtSize = 16;
    // Must be at least 3: the three letters are always written, and the unsigned listSize - 3
    // would wrap round below that.
    std::uint32_t listSize = 3;  // the unknown chunk in front

    std::vector<std::uint8_t> Bytes() const {
        std::vector<std::uint8_t> b;
        auto u32 = [&](std::uint32_t v) {
            // WAVE stores numbers low byte first: 8000, or 0x1F40, is written as 40 1F 00 00.
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        auto u16 = [&](std::uint16_t v) {
            b.push_back(static_cast<std::uint8_t>(v));
            b.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        // Copies exactly four characters, which is why the tag "fmt " carries a trailing space.
        auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
        tag("RIFF");
        u32(0);  // readers must not trust this
        tag("WAVE");
        tag("LIST");  // an unknown chunk of odd size, padded, before the ones that matter
        u32(listSize);
        b.insert(b.end(), {'a', 'b', 'c'});
        // Zeros fill the chunk to its size, plus one pad byte if that is odd, since RIFF chunks
        // start at even offsets. The pad is not part of the declared size: 3 gives one zero, 9001
        // gives 8998 + 1.
        b.insert(b.end(), listSize - 3 + (listSize & 1), 0);
        if (withFmt) {
            tag("fmt ");
            u32(fmtSize);
            u16(format);
            u16(channels);
            u32(rate);
            // For the absurd rate this product wraps in unsigned arithmetic, which is well defined
            // and does no harm here.
            u32(rate * channels * bits / 8);
            u16(static_cast<std::uint16_t>(channels * bits / 8 + blockAlignDelta));
            u16(bits);
            for (std::uint32_t i = 16; i < fmtSize; ++i) b.push_back(0);
        }
        if (withData) {
            tag("data");
            // The sum is formed in 64-bit signed arithmetic and then narrowed: 6 bytes with a
            // delta of 1000 are declared as 1006.
            u32(static_cast<std::uint32_t>(static_cast<std::int64_t>(data.size()) + dataSizeDelta));
            // No pad byte follows an odd amount of data, such as the three bytes of the 8-bit
            // case. The chunk is the last one in the file.
            b.insert(b.end(), data.begin(), data.end());
        }
        return b;
    }
};

// The byte buffer dies when this returns, while the tests read the samples afterwards, so a clip
// from memory cannot depend on the caller's buffer.
std::shared_ptr<AudioClip> Load(const Wav& w) {
    auto bytes = w.Bytes();
    return AudioClip::LoadWavFromMemory("test", bytes.data(), bytes.size());
}

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
};

TEST_F(AudioClipTest, DecodesEverySupportedSampleFormat) {
    // Expected values by format: 8-bit is centred on 128 and scaled by 256, so 255 gives 127 * 256
    // = 32512. 24-bit and 32-bit integers keep their top 16 bits, so the 0xAA bytes vanish. Floats
    // are scaled by 32767 and rounded, so 0.5 gives 16384, and 2.0 is limited to 32767.
    struct Case {
        const char* what;
        std::uint16_t format, bits, channels;
        std::vector<std::uint8_t> data;
        std::vector<std::int16_t> expected;
    } cases[] = {
        {"16-bit", 1, 16, 1, {0x00, 0x80, 0xFF, 0x7F, 0x34, 0x12}, {-32768, 32767, 0x1234}},
        {"8-bit unsigned", 1, 8, 1, {0, 128, 255}, {-32768, 0, 32512}},
        {"24-bit", 1, 24, 1, {0xAA, 0x00, 0x80, 0xAA, 0xFF, 0x7F}, {-32768, 32767}},
        {"32-bit int", 1, 32, 1, {0, 0, 0x00, 0xC0}, {-16384}},
        {"float", 3, 32, 1, {0, 0, 0x00, 0x3F, 0, 0, 0x80, 0xBF, 0, 0, 0x00, 0x40}, {16384, -32767, 32767}},
        {"16-bit stereo", 1, 16, 2, {1, 0, 2, 0, 3, 0, 4, 0}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        Wav w;
        w.format = c.format;
        w.bits = c.bits;
        w.channels = c.channels;
        w.data = c.data;
        auto clip = Load(w);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->data(), c.expected) << c.what;
        EXPECT_EQ(clip->channels(), c.channels) << c.what;
        // samples() counts per channel: the four stereo values make two samples.
        EXPECT_EQ(clip->samples(), static_cast<int>(c.expected.size()) / c.channels) << c.what;
    }
}

TEST_F(AudioClipTest, ExtensibleFormatReadsItsSubFormat) {
    Wav w;
    // 0xFFFE is the extensible format tag: the real format code lies in the sub-format field of a
    // 40-byte fmt chunk.
    w.format = 0xFFFE;
    w.fmtSize = 40;
    w.data = {0x10, 0x00};
    auto bytes = w.Bytes();
    // The sub-format code sits 24 bytes into the fmt chunk's body.
    std::size_t fmtBody = 12 + 8 + 4 + 8;
    // The offsets add up to the RIFF header (12), the LIST chunk's head (8) and padded body (4),
    // and the fmt head (8): 32, so this writes byte 56. A 1 there means PCM, and the high byte is
    // already zero.
    bytes[fmtBody + 24] = 1;
    auto clip = AudioClip::LoadWavFromMemory("ext", bytes.data(), bytes.size());
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{16}));
}

TEST_F(AudioClipTest, RefusesBrokenFilesWithAnError) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing and work on the
        // Wav they are given.
        void (*breakIt)(Wav&);
    } cases[] = {
        {"no fmt", [](Wav& w) { w.withFmt = false; }},
        {"no data", [](Wav& w) { w.withData = false; }},
        {"short fmt", [](Wav& w) { w.fmtSize = 12; }},
        {"compressed", [](Wav& w) { w.format = 2; }},
        {"12-bit", [](Wav& w) { w.bits = 12; }},
        {"float 64", [](Wav& w) { w.format = 3, w.bits = 64; }},
        {"no channels", [](Wav& w) { w.channels = 0; }},
        {"too many channels", [](Wav& w) { w.channels = 9; }},
        {"rate too low", [](Wav& w) { w.rate = 100; }},
        {"rate absurd", [](Wav& w) { w.rate = 0xFFFFFFFF; }},
        {"block size lies", [](Wav& w) { w.blockAlignDelta = 5; }},
        {"zero block size", [](Wav& w) { w.blockAlignDelta = -2; }},
    };
    for (const Case& c : cases) {
        test::LogCapture log;
        Wav w;
        // Two valid 16-bit samples, so the one change made by breakIt is the sole reason for a
        // refusal.
        w.data = {1, 0, 2, 0};
        c.breakIt(w);
        EXPECT_FALSE(Load(w)) << c.what;
        EXPECT_TRUE(log.Contains(LogType::Error, "not a playable WAVE file")) << c.what;
    }
    test::LogCapture log;
    // Starts with a proper RIFF tag but names another form type, so checking the first four bytes
    // alone would not be enough.
    const std::uint8_t junk[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
    EXPECT_FALSE(AudioClip::LoadWavFromMemory("junk", junk, sizeof junk));
    // A null pointer with size 0 has to end in a logged error like any other bad input.
    EXPECT_FALSE(AudioClip::LoadWavFromMemory("empty", nullptr, 0));
    EXPECT_EQ(log.Count(LogType::Error), 2);
}

TEST_F(AudioClipTest, CutShortFilesKeepTheWholeFramesThereAre) {
    test::LogCapture log;
    Wav w;
    w.channels = 2;
    w.data = {1, 0, 2, 0, 3, 0};  // one and a half stereo frames
    w.dataSizeDelta = 1000;        // and a size claiming far more
    auto clip = Load(w);
    ASSERT_TRUE(clip);
    // Six bytes at four per stereo frame hold one whole frame. The lone 3 is dropped, since
    // keeping it would leave a frame with one channel.
    EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{1, 2}));
    EXPECT_TRUE(log.Contains(LogType::Warning, "cut short"));
}

TEST_F(AudioClipTest, CreateFromSamplesChecksItsShape) {
    auto clip = AudioClip::Create("made", {0.f, 0.5f, -1.f, 2.f, -3.f, 1.f}, 2, 22050);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "made");
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_NEAR(clip->length(), 3.0 / 22050, 1e-9);
    // Conversion matches the float WAVE case: 0.5 rounds to 16384, and 2 and -3 are limited to
    // 32767 and -32767.
    EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{0, 16384, -32767, 32767, -32767, 32767}));

    test::LogCapture log;
    // Three values cannot be divided into stereo frames. The next two calls fail on zero channels
    // and on a rate of 10.
    EXPECT_FALSE(AudioClip::Create("odd", {0.f, 0.f, 0.f}, 2, 22050));
    EXPECT_FALSE(AudioClip::Create("mute", {0.f}, 0, 22050));
    EXPECT_FALSE(AudioClip::Create("slow", {0.f}, 1, 10));
    EXPECT_EQ(log.Count(LogType::Error), 3);
    // Both results are dereferenced, so an empty sample list must still give a clip. Ids differ
    // even when the content is equal.
    EXPECT_NE(AudioClip::Create("a", {}, 1, 8000)->id(), AudioClip::Create("b", {}, 1, 8000)->id());
}

// A file is read in two goes: its layout at once, its samples when first asked for. Either way it
// must give what the same bytes give from memory.
TEST_F(AudioClipTest, AFileGivesWhatItsBytesGiveFromMemory) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("zorbel_clip_lazy_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Overwrites the same s.wav each time. A clip that has not read its samples yet would see the
    // newer file, so the loop compares data() before it writes the next one.
    auto write = [&](const Wav& w) {
        auto bytes = w.Bytes();
        std::ofstream((dir / "s.wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (dir / "s.wav").string();
    };
    struct Case {
        const char* what;
        void (*make)(Wav&);
    } cases[] = {
        {"16-bit stereo", [](Wav& w) { w.channels = 2, w.data = {1, 0, 2, 0, 3, 0, 4, 0}; }},
        {"8-bit", [](Wav& w) { w.bits = 8, w.data = {0, 128, 255}; }},
        {"headers far into the file", [](Wav& w) { w.listSize = 9001, w.data = {5, 0, 6, 0}; }},
        {"cut short", [](Wav& w) { w.data = {1, 0, 2, 0, 3}, w.dataSizeDelta = 1000; }},
        {"broken header far into the file", [](Wav& w) { w.listSize = 9001, w.bits = 12, w.data = {1, 0}; }},
        {"no data", [](Wav& w) { w.withData = false; }},
    };
    for (const Case& c : cases) {
        Wav w;
        c.make(w);
        auto fromMemory = Load(w);
        auto fromFile = AudioClip::LoadWav(write(w));
        // Both ways must agree on refusing or accepting. With listSize 9001 the fmt chunk starts
        // at byte 9022, which catches a reader that looks for headers in a short first block only.
        ASSERT_EQ(!fromMemory, !fromFile) << c.what;
        if (!fromMemory) continue;
        EXPECT_EQ(fromFile->samples(), fromMemory->samples()) << c.what;
        EXPECT_EQ(fromFile->channels(), fromMemory->channels()) << c.what;
        EXPECT_EQ(fromFile->data(), fromMemory->data()) << c.what;
    }

    // Gone before it was first played: known length, an error, and silence.
    Wav w;
    w.data = {1, 0, 2, 0, 3, 0};
    auto clip = AudioClip::LoadWav(write(w));
    ASSERT_TRUE(clip);
    // Nothing has called data() yet, so the samples are still on disk alone. The count checked
    // below was taken from the header and survives the deletion.
    std::filesystem::remove_all(dir);
    test::LogCapture log;
    EXPECT_EQ(clip->samples(), 3);
    EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{0, 0, 0}));
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot read its samples"));
}

TEST_F(AudioClipTest, LoadsFromAFileNamedAfterIt) {
    auto dir = std::filesystem::temp_directory_path() / ("zorbel_clip_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Wav w;
    // 16000 bytes at 2 per sample are 8000 samples, which is one second at the default rate.
    w.data = std::vector<std::uint8_t>(16000, 0);  // one second at 8 kHz
    auto bytes = w.Bytes();
    std::ofstream(dir / "boing.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
    auto clip = AudioClip::LoadWav((dir / "boing.wav").string());
    ASSERT_TRUE(clip);
    // The name is the file name without its folder and extension.
    EXPECT_EQ(clip->name(), "boing");
    EXPECT_FLOAT_EQ(clip->length(), 1.f);

    test::LogCapture log;
    EXPECT_FALSE(AudioClip::LoadWav((dir / "missing.wav").string()));
    EXPECT_TRUE(log.Contains(LogType::Error, "cannot open"));
    std::filesystem::remove_all(dir);
}

}  // namespace
