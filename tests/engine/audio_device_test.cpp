#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/LogCapture.h"
#include "support/PumpUntil.h"

using namespace engine;

namespace {

std::shared_ptr<AudioClip> LongClip() {
    // Long enough that no test run outlasts it on a real (dummy) device clock.
    return AudioClip::Create("hum", std::vector<float>(22050 * 60, 0.f), 1, 22050);
}

class AudioDevice : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    Runtime rt;
};

TEST_F(AudioDevice, AFailedOpenWarnsAndStaysSilentButKeepsTime) {
    test::LogCapture log;
    AudioSystem& audio = rt.Get<AudioSystem>();
    EXPECT_FALSE(audio.OpenDevice("no-such-driver"));
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_EQ(audio.backendName(), "silent");
    EXPECT_TRUE(log.Contains(LogType::Warning, "playing silently"));

    auto clip = AudioClip::Create("blip", std::vector<float>(8000, 0.f), 1, 8000);
    auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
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
        s->SetLoop(i % 2 == 0);
        s->Play();
        sources.push_back(s);
    }
    rt.RunFrames(3);
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audio.voiceCount(), 20u);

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
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(test::PumpUntil(rt, [&] { return !s->isPlaying(); }));
    EXPECT_EQ(audio.voiceCount(), 0u);
}

}  // namespace
