/*
 * Plays clips through AudioSource components against the engine's audio system, silently or on
 * SDL's dummy device. Without a device, playback advances with the frames. With one, SDL's audio
 * thread decides when a clip ends, so those tests use very long clips or wait on the clock.
 * Sources act on the shared system of the fixture's Runtime, whose voice count shows what is still
 * sounding.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"
#include "support/ScratchFolder.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> LongClip() {
    // Long enough that no test run outlasts it on a real (dummy) device clock.
    return AudioClip::Create("hum", std::vector<float>(22050 * 60, 0.f), 1, 22050);
}

// A silent 16-bit mono WAVE file of `seconds` at 8 kHz.
std::string WriteWav(const test::ScratchFolder& dir, const std::string& name, int seconds) {
    // Two bytes per sample, so 30 seconds come to 480000 bytes and 1 second to 16000.
    const std::uint32_t rate = 8000, bytes = rate * 2 * static_cast<std::uint32_t>(seconds);
    std::string path = dir.file(name + ".wav");
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.put(static_cast<char>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { out.put(static_cast<char>(v)).put(static_cast<char>(v >> 8)); };
    out << "RIFF";
    // The RIFF size leaves out its own 8-byte head: 4 for "WAVE", 24 for the fmt chunk and 8 for
    // the data head make 36, plus the samples.
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    out << std::string(bytes, '\0');
    // The stream closes as the function returns, so the file is complete when the caller opens it.
    return path;
}

class AudioDevice : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    Runtime rt;
};

TEST_F(AudioDevice, AFailedOpenWarnsAndStaysSilentButKeepsTime) {
    test::LogCapture log;
    AudioSystem& audio = rt.Get<AudioSystem>();
    // A driver that does not exist makes the open fail. The system falls back to its silent
    // backend instead of becoming unusable.
    EXPECT_FALSE(audio.OpenDevice("no-such-driver"));
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_EQ(audio.backendName(), "silent");
    EXPECT_TRUE(log.Contains(LogType::Warning, "playing silently"));

    // 8000 samples at 8 kHz last one second. The clip still plays after 59 frames and has ended
    // after 60, so a frame counts as 1/60 s here.
    auto clip = AudioClip::Create("blip", std::vector<float>(8000, 0.f), 1, 8000);
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    // Keeps the explicit Play below as the one thing that starts the sound.
    s->playOnAwake = false;
    s->SetClip(clip);
    s->Play();
    rt.RunFrames(59);
    EXPECT_TRUE(s->isPlaying());
    rt.RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioDevice, TheMixerPlaysStopsAndPausesOnARealDevice) {
    AudioSystem& audio = rt.Get<AudioSystem>();
    ASSERT_TRUE(audio.OpenDevice("dummy"));
    EXPECT_EQ(audio.backendName(), "mixer");

    auto clip = LongClip();
    std::vector<AudioSource*> sources;
    // More sources than the mixer starts with channels for.
    for (int i = 0; i < 20; ++i) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->SetClip(clip);
        // Mixes looping and one-shot sources. The clip lasts a minute, so the one-shots cannot end
        // on their own during the test.
        s->SetLoop(i % 2 == 0);
        s->Play();
        sources.push_back(s);
    }
    rt.RunFrames(3);
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio.voiceCount(), 20u);

    // Each change goes to a different source, so the checks after the frames show that none of
    // them affects a neighbour's voice.
    sources[0]->Pause();
    sources[1]->Stop();
    sources[2]->SetVolume(0.5f);
    rt.RunFrames(2);
    EXPECT_FALSE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_TRUE(sources[2]->isPlaying());
    sources[0]->UnPause();
    rt.RunFrames(1);
    EXPECT_TRUE(sources[0]->isPlaying());

    // Closing drops the voices at once: the sources read as stopped without another frame being
    // run.
    audio.CloseDevice();
    EXPECT_EQ(audio.backendName(), "silent");
    EXPECT_EQ(audio.voiceCount(), 0u);
    for (auto* s : sources) EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioDevice, AOneShotEndsWhenTheDeviceHasPlayedIt) {
    AudioSystem& audio = rt.Get<AudioSystem>();
    ASSERT_TRUE(audio.OpenDevice("dummy"));
    // A clip of 1 ms: once SDL's audio thread has played it, the source reads stopped. That thread runs
    // when the system lets it, so the wait is on the wall clock, not on a count of frames.
    auto clip = AudioClip::Create("tick", std::vector<float>(8, 0.f), 1, 8000);
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->SetClip(clip);
    s->Play();
    // Holds straight after Play, before a frame has run, so the wait below cannot pass merely
    // because the sound never began.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(test::PumpUntil(rt, [&] { return !s->isPlaying(); }));
    // A finished voice is given back, not just marked as silent.
    EXPECT_EQ(audio.voiceCount(), 0u);
}

TEST_F(AudioDevice, MusicStreamsFromItsFileWhileShortSoundsAreHeldInMemory) {
    AudioSystem& audio = rt.Get<AudioSystem>();
    ASSERT_TRUE(audio.OpenDevice("dummy"));
    test::ScratchFolder dir;
    // Half a minute is long enough to be streamed, while the one-second blip is loaded whole. None
    // of the clips has its samples read at this point by the test itself.
    auto music = AudioClip::LoadWav(WriteWav(dir, "music", 30));
    auto second = AudioClip::LoadWav(WriteWav(dir, "second", 30));
    auto third = AudioClip::LoadWav(WriteWav(dir, "third", 30));
    auto blip = AudioClip::LoadWav(WriteWav(dir, "blip", 1));
    ASSERT_TRUE(music && second && third && blip);
    auto play = [](const std::shared_ptr<AudioClip>& clip, bool loop) {
        auto* s = GameObject::Create(clip->name())->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->SetClip(clip);
        s->SetLoop(loop);
        s->Play();
        return s;
    };
    // The order matters: music starts first and takes the single stream, so second, although just
    // as long, has to be read into memory.
    AudioSource* m = play(music, true);
    AudioSource* b = play(blip, false);
    // One stream at a time: a second long clip plays as well, from memory.
    AudioSource* s = play(second, false);
    rt.RunFrames(3);
    EXPECT_TRUE(m->isPlaying());
    EXPECT_TRUE(s->isPlaying());
    // False while the music is audibly running is the evidence that it is streamed from its file.
    EXPECT_FALSE(music->samplesInMemory());
    EXPECT_TRUE(second->samplesInMemory());
    EXPECT_TRUE(blip->samplesInMemory());

    m->Pause();
    rt.RunFrames(2);
    EXPECT_FALSE(m->isPlaying());
    m->UnPause();
    rt.RunFrames(2);
    EXPECT_TRUE(m->isPlaying());
    // Stopping, unlike the pause above, gives the stream up, which is what lets third be streamed
    // below.
    m->Stop();
    rt.RunFrames(1);
    EXPECT_FALSE(m->isPlaying());
    // The blip has to end before voices are counted, and it ends by the device's clock, so a fixed
    // number of frames would not be reliable.
    EXPECT_TRUE(test::PumpUntil(rt, [&] { return !b->isPlaying(); }));

    // The stream is free again for the next piece of music.
    AudioSource* again = play(third, true);
    // With music, blip and now second gone, third is the one voice left to count.
    s->Stop();
    rt.RunFrames(2);
    EXPECT_TRUE(again->isPlaying());
    EXPECT_EQ(audio.voiceCount(), 1u);
    EXPECT_FALSE(third->samplesInMemory());
}

}  // namespace
