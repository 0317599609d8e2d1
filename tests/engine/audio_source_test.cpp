/*
 * Drives AudioSource through a Runtime frame by frame and checks its play state, its time and the
 * number of voices the AudioSystem holds. The fixture supplies a fresh runtime and a one-second
 * clip, so 60 frames of 1/60 s make one pass. Several tests stop one frame short of the expected
 * end and then run one more, which pins the end to an exact frame. Voice counts show that a sound
 * which has ended gives its voice back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// One second of a quiet tone at 8 kHz.
std::shared_ptr<AudioClip> OneSecondClip() {
    std::vector<float> s(8000);
    // A square wave with a period of 16 samples: 8000 / 16 = 500 Hz.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i % 16 < 8) ? 0.1f : -0.1f;
    return AudioClip::Create("tone", s, 1, 8000);
}

class AudioPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        clip = OneSecondClip();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // clip without checking it.
        ASSERT_TRUE(clip);
    }
    // A source on a fresh object that does not play by itself.
    AudioSource* MakeSource(bool loop = false) {
        auto* s = GameObject::Create("speaker")->AddComponent<AudioSource>();
        // Cleared while the source still has no clip. Left on, activating the object would start
        // the sound, as PlayOnAwakePlaysEachTimeTheSourceBecomesActive shows.
        s->playOnAwake = false;
        s->SetClip(clip);
        s->SetLoop(loop);
        return s;
    }
    Runtime rt;
    std::shared_ptr<AudioClip> clip;
};

TEST_F(AudioPlayback, PlaysUntilTheClipsLengthHasPassed) {
    AudioSource* s = MakeSource();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    rt.RunFrames(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
    rt.RunFrames(29);
    EXPECT_TRUE(s->isPlaying());
    rt.RunFrames(1);  // 60 frames of 1/60 s: exactly the clip's length
    EXPECT_FALSE(s->isPlaying());
    // After a natural end the time reads zero, not the clip's length.
    EXPECT_EQ(s->time(), 0.f);
    EXPECT_EQ(rt.Get<AudioSystem>().voiceCount(), 0u);
    EXPECT_EQ(rt.Get<AudioSystem>().backendName(), "silent");
}

TEST_F(AudioPlayback, KeepsRealTimeWhenTheGameClockIsScaled) {
    AudioSource* s = MakeSource();
    s->Play();
    // Game time stands still here, yet 30 frames still move the sound by half a second.
    Time::SetTimeScale(0);
    rt.RunFrames(30);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
    // If the scale counted, 29 frames would last 29 * 4 / 60 = 1.93 s and the clip would be over.
    Time::SetTimeScale(4);
    rt.RunFrames(29);
    EXPECT_TRUE(s->isPlaying());
    // The scale is set through a static call and not on the fixture's runtime, so it is put back
    // to normal by hand.
    Time::SetTimeScale(1);
}

TEST_F(AudioPlayback, LoopKeepsPlayingAndWrapsItsTime) {
    AudioSource* s = MakeSource(true);
    s->Play();
    rt.RunFrames(150);  // two and a half passes
    EXPECT_TRUE(s->isPlaying());
    // 150 frames are 2.5 s, and the time is taken within the current pass: 2.5 - 2 = 0.5.
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
    // Ending the loop lets the current pass finish.
    s->SetLoop(false);
    // The pass stands at 0.5 s, so 30 frames remain: 29 leave it playing and the next one ends it.
    rt.RunFrames(29);
    EXPECT_TRUE(s->isPlaying());
    rt.RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioPlayback, PlayRestartsFromTheBeginning) {
    AudioSource* s = MakeSource();
    s->Play();
    rt.RunFrames(45);
    s->Play();
    // The time is back at zero within the Play call, before another frame runs.
    EXPECT_EQ(s->time(), 0.f);
    rt.RunFrames(59);
    EXPECT_TRUE(s->isPlaying()) << "the restart must run a full clip length";
    rt.RunFrames(1);
    EXPECT_FALSE(s->isPlaying());
    // Calling Play on a playing source must not leave a second voice behind.
    EXPECT_EQ(rt.Get<AudioSystem>().voiceCount(), 0u);
}

TEST_F(AudioPlayback, StopEndsAtOnceAndStaysStopped) {
    AudioSource* s = MakeSource(true);
    s->Play();
    rt.RunFrames(10);
    // The source loops, so it cannot have run out by itself; the silence comes from Stop, and
    // without waiting for a frame.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    rt.RunFrames(10);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(rt.Get<AudioSystem>().voiceCount(), 0u);
}

TEST_F(AudioPlayback, PauseHoldsTheTimeAndUnPauseGoesOn) {
    AudioSource* s = MakeSource();
    s->Play();
    rt.RunFrames(30);
    s->Pause();
    // A paused source reports that it is not playing but keeps its time, whereas a stopped one
    // goes back to zero.
    EXPECT_FALSE(s->isPlaying());
    rt.RunFrames(120);  // longer than the clip: a paused sound must not run out
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    rt.RunFrames(29);
    EXPECT_TRUE(s->isPlaying());
    rt.RunFrames(1);
    EXPECT_FALSE(s->isPlaying());

    // Play on a paused source starts over.
    s->Play();
    // Moves the time to 0.1 s, so that a zero after Play proves a restart and not a resume.
    rt.RunFrames(6);
    s->Pause();
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
}

TEST_F(AudioPlayback, InactiveObjectsAndDisabledSourcesPlayNothing) {
    test::LogCapture log;
    AudioSource* s = MakeSource(true);
    s->Play();
    rt.RunFrames(5);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Play on an inactive object is refused with a warning and takes no voice; it does not throw.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains(LogType::Warning, "cannot play while its object is inactive"));
    EXPECT_EQ(rt.Get<AudioSystem>().voiceCount(), 0u);

    s->gameObject()->SetActive(true);
    s->Play();
    // Disabling the component alone ends the sound, even though its object stays active.
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(rt.Get<AudioSystem>().voiceCount(), 0u);

    // An inactive parent silences its children too.
    s->SetEnabled(true);
    auto* parent = GameObject::Create("parent");
    s->transform()->SetParent(parent->transform());
    s->Play();
    parent->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioPlayback, DestroyingTheObjectReleasesItsVoice) {
    AudioSource* s = MakeSource(true);
    s->Play();
    // The source loops and would hold its voice indefinitely. The count is read after a frame has
    // run, not straight after Destroy.
    Destroy(s->gameObject());
    rt.RunFrames(1);
    EXPECT_EQ(rt.Get<AudioSystem>().voiceCount(), 0u);
}

TEST_F(AudioPlayback, PlayOnAwakePlaysEachTimeTheSourceBecomesActive) {
    auto* go = GameObject::Create("jingle");
    // Deactivated before the source is added, so the clip can be in place before the first
    // activation. playOnAwake keeps its default here, which the test relies on being true.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(clip);
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    rt.RunFrames(60);
    EXPECT_FALSE(s->isPlaying());
    // The first playback has already ended, so the sound after this off and on is a new one from
    // zero.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
}

TEST_F(AudioPlayback, InstantiateCopiesSettingsNotPlayback) {
    auto* prefab = GameObject::CreatePrefab("ping");
    auto* tmpl = prefab->AddComponent<AudioSource>();
    tmpl->SetClip(clip);
    tmpl->SetVolume(0.25f);
    tmpl->SetLoop(true);
    tmpl->Play();  // a template never plays
    EXPECT_FALSE(tmpl->isPlaying());

    auto* copy = Instantiate(*tmpl);
    ASSERT_NE(copy, nullptr);
    // Compares pointers: the copy shares the template's clip and does not duplicate the samples.
    EXPECT_EQ(copy->clip(), clip);
    EXPECT_EQ(copy->volume(), 0.25f);
    EXPECT_TRUE(copy->loop());
    EXPECT_TRUE(copy->isPlaying());  // play on awake, on its own voice
    copy->Stop();
    // With the copy stopped nothing is left, so the template never took a voice.
    EXPECT_EQ(rt.Get<AudioSystem>().voiceCount(), 0u);
}

TEST_F(AudioPlayback, VolumeIsClampedAndNewClipStopsTheOldOne) {
    AudioSource* s = MakeSource();
    struct Case {
        float in, out;
    } cases[] = {{-1.f, 0.f}, {0.f, 0.f}, {0.3f, 0.3f}, {1.f, 1.f}, {7.f, 1.f}};
    for (const Case& c : cases) {
        s->SetVolume(c.in);
        EXPECT_EQ(s->volume(), c.out) << c.in;
    }
    s->Play();
    s->SetClip(clip);  // the same clip: nothing changes
    EXPECT_TRUE(s->isPlaying());
    // The new clip has the same name and samples but is a different object. Identity decides, so
    // the playback ends.
    s->SetClip(OneSecondClip());
    EXPECT_FALSE(s->isPlaying());

    test::LogCapture log;
    s->SetClip(nullptr);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains(LogType::Warning, "no clip to play"));
}

}  // namespace
