/*
 * Runs the audio manager in a live runtime with a preferences folder of its own for each test,
 * covering start-up, endless music, saved volumes, effect sounds and missing parts. Each test gets
 * its manager from Build, then usually steps frames and reads the sources directly. Song changes
 * are inferred from the source's play time falling or its clip name changing. Volumes go through
 * the preferences store, so some tests look them up by key or close the store to read them again.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

using Common::AudioManager;
using Common::PlayerPrefsExtend;
using namespace engine;

namespace {

// A constant, non-zero signal in one channel whose sample count sets its length: 0.5 s at 8000
// samples a second gives 4000 samples. The timing tests count on these lengths.
std::shared_ptr<AudioClip> Tone(const std::string& name, float seconds) {
    const int rate = 8000;
    std::vector<float> samples(static_cast<std::size_t>(seconds * rate), 0.1f);
    return AudioClip::Create(name, samples, 1, rate);
}

class AudioManagerTest : public ::testing::Test {
  protected:
    // The store is closed before the path moves to this test's folder, so values held from an
    // earlier folder do not leak into the defaults checked here.
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        Prefs::Close();
        Application::SetPersistentDataPath(dir.path().string());
    }
    void TearDown() override { Prefs::Close(); }

    struct Built {
        AudioManager* manager;
        AudioSource* music;
        AudioSource* click;
    };
    // The manager as a scene places it: its sources and clips are set before it wakes.
    Built Build(std::vector<std::shared_ptr<AudioClip>> music, bool withSources = true,
                std::shared_ptr<AudioClip> click = Tone("click", 0.1f)) {
        GameObject* go = GameObject::Create("AudioManager");
        go->SetActive(false);
        AudioSource* bgm = nullptr;
        AudioSource* clk = nullptr;
        if (withSources) {
            bgm = go->AddComponent<AudioSource>();
            clk = go->AddComponent<AudioSource>();
            // With their own start switched off, a source that plays can only have been started by
            // the manager or the test.
            bgm->playOnAwake = clk->playOnAwake = false;
        }
        auto* m = go->AddComponent<AudioManager>();
        m->bgmList = std::move(music);
        m->bgmSource = bgm;
        m->clickSource = clk;
        m->clickClip = std::move(click);
        go->SetActive(true);
        return {m, bgm, clk};
    }

    // Declared before the runtime and so destroyed after it: the folder is still there while the
    // runtime shuts down.
    test::ScratchFolder dir;
    Runtime rt;
};

TEST_F(AudioManagerTest, AFirstStartPlaysTheGeneratedMusicWithBothVolumesAtAHalf) {
    const std::string built = std::string(ZORBEL_GENERATED_CONTENT_DIR) + "/sounds/";
    std::vector<std::shared_ptr<AudioClip>> music;
    for (const char* name : {"music_1", "music_2", "music_3"}) {
        music.push_back(AudioClip::LoadWav(built + name + ".wav"));
        ASSERT_TRUE(music.back()) << name;
    }
    auto click = AudioClip::LoadWav(built + "click.wav");
    ASSERT_TRUE(click);
    test::LogCapture log;
    Built b = Build(music, true, click);
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_FLOAT_EQ(b.manager->GetBGMVolume(), 0.5f);
    EXPECT_FLOAT_EQ(b.manager->GetSFXVolume(), 0.5f);
    EXPECT_TRUE(b.music->isPlaying());
    EXPECT_EQ(b.click->clip(), click);
    EXPECT_FALSE(b.click->isPlaying());
    EXPECT_EQ(AudioManager::Instance(), b.manager) << "the placed manager registers on first use";
}

TEST_F(AudioManagerTest, MusicGoesOnWithoutEndInRandomOrderEachClipForItsLength) {
    Random::InitState(11);
    std::vector<std::shared_ptr<AudioClip>> music = {Tone("a", 0.5f), Tone("b", 1.0f), Tone("c", 1.5f)};
    Built b = Build(music);
    struct Start {
        std::string clip;
        double at;
    };
    std::vector<Start> starts{{b.music->clip()->name(), Time::timeAsDouble()}};
    float lastTime = b.music->time();
    for (int frame = 0; frame < 60 * 40; ++frame) {
        rt.RunFrames(1);
        ASSERT_TRUE(b.music->isPlaying()) << "silent at " << Time::timeAsDouble();
        float t = b.music->time();
        // A changed name shows a move to another clip; a falling play time shows the same clip
        // starting over, which the name alone would miss. Clip a going from near 0.5 s back to
        // near 0 is such a repeat.
        if (b.music->clip()->name() != starts.back().clip || t < lastTime)
            starts.push_back({b.music->clip()->name(), Time::timeAsDouble()});
        lastTime = t;
    }
    // Even if the longest clip, 1.5 s, came up every time, forty seconds would hold about 26
    // changes, so 20 holds whatever the picks are.
    ASSERT_GT(starts.size(), 20u);
    std::set<std::string> used;
    bool repeated = false;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        float length = starts[i - 1].clip == "a" ? 0.5f : starts[i - 1].clip == "b" ? 1.0f : 1.5f;
        // Starts are seen only at frame ends, so a gap can be off by about a frame; the allowance
        // is 1.5 frames, 0.025 s.
        EXPECT_NEAR(starts[i].at - starts[i - 1].at, length, 1.5 / 60) << "start " << i;
        used.insert(starts[i].clip);
        repeated = repeated || starts[i].clip == starts[i - 1].clip;
    }
    EXPECT_EQ(used.size(), 3u);
    EXPECT_TRUE(repeated) << "a pick does not avoid the clip that just ended";
}

// A song ends at no fixed point of a play: its pick of the next must leave the game's shared draws
// alone, or a seeded play would turn out differently by where the music stood.
TEST_F(AudioManagerTest, TheNextSongIsPickedWithoutTouchingTheGamesSharedDraws) {
    Built b = Build({Tone("a", 0.5f), Tone("b", 0.75f)});
    // Build has already started its first song, so only later picks fall in the measured span. One
    // draw is taken and the seed set again, which puts the generator back just before that draw;
    // the same draw at the end must then give the same value.
    Random::InitState(5);
    const float first = Random::value();
    Random::InitState(5);
    int changes = 0;
    float last = b.music->time();
    for (int frame = 0; frame < 60 * 4; ++frame) {
        rt.RunFrames(1);
        changes += b.music->time() < last;
        last = b.music->time();
    }
    // Four seconds hold five ends of a 0.75 s clip or eight of a 0.5 s one, so a demand for four
    // is met by any mix of the two.
    ASSERT_GE(changes, 4) << "the music moved on to several songs";
    EXPECT_EQ(Random::value(), first) << "the shared generator is where the seed left it";
}

TEST_F(AudioManagerTest, OneClipPlaysAgainEachTimeItEnds) {
    Built b = Build({Tone("only", 0.5f)});
    int restarts = 0;
    float last = b.music->time();
    // Three seconds hold six ends of a 0.5 s clip; asking for five leaves room for frame rounding.
    for (int frame = 0; frame < 60 * 3; ++frame) {
        rt.RunFrames(1);
        EXPECT_TRUE(b.music->isPlaying());
        restarts += b.music->time() < last;
        last = b.music->time();
    }
    EXPECT_GE(restarts, 5);
}

TEST_F(AudioManagerTest, TheMusicVolumeIsSavedAndTakesEffectAtOnceAndAfterARestart) {
    Built b = Build({Tone("a", 2)});
    b.manager->SetBGMVolume(0.2f);
    EXPECT_FLOAT_EQ(b.music->volume(), 0.2f);
    EXPECT_FLOAT_EQ(b.manager->GetBGMVolume(), 0.2f);
    Destroy(b.manager->gameObject());
    rt.RunFrames(1);
    Prefs::Close();  // read back from the file

    Built again = Build({Tone("a", 2)});
    EXPECT_FLOAT_EQ(again.manager->GetBGMVolume(), 0.2f);
    EXPECT_FLOAT_EQ(again.music->volume(), 0.2f);
    EXPECT_FLOAT_EQ(again.manager->GetSFXVolume(), 0.5f);
}

TEST_F(AudioManagerTest, EffectSoundsTakeTheEffectVolumeAndSilencingThemLeavesTheMusic) {
    Built b = Build({Tone("a", 2)});
    GameObject* zone = GameObject::Create("Zone");
    auto* own = zone->AddComponent<AudioSource>();
    own->playOnAwake = false;
    auto hit = Tone("hit", 0.3f);

    b.manager->SetSFXVolume(0);
    EXPECT_FLOAT_EQ(PlayerPrefsExtend::GetFloat("SFXVolume_AudioManager", 1), 0.0f);
    b.manager->PlaySFX(own, hit);
    EXPECT_EQ(own->clip(), hit);
    EXPECT_FLOAT_EQ(own->volume(), 0.0f);
    EXPECT_TRUE(own->isPlaying());
    b.manager->PlayClickSFX();
    EXPECT_FLOAT_EQ(b.click->volume(), 0.0f);
    EXPECT_TRUE(b.click->isPlaying());
    EXPECT_FLOAT_EQ(b.music->volume(), 0.5f);

    b.manager->SetSFXVolume(0.8f);
    // Three frames move the 0.3 s clip about 0.05 s on, past the 0.01 s limit below, so only a
    // restart passes.
    rt.RunFrames(3);
    b.manager->PlaySFX(own, hit);
    EXPECT_FLOAT_EQ(own->volume(), 0.8f);
    EXPECT_LT(own->time(), 0.01f) << "restarted from the beginning";
}

TEST_F(AudioManagerTest, PlaySFXWithoutASourceOrClipDoesNothing) {
    Built b = Build({Tone("a", 2)});
    GameObject* zone = GameObject::Create("Zone");
    auto* own = zone->AddComponent<AudioSource>();
    own->playOnAwake = false;
    // Differs from the default effect volume of 0.5, so a call that set the volume before giving
    // up would show.
    own->SetVolume(1);
    b.manager->PlaySFX(own, nullptr);
    b.manager->PlaySFX(nullptr, Tone("hit", 0.3f));
    EXPECT_FALSE(own->isPlaying());
    EXPECT_FLOAT_EQ(own->volume(), 1.0f);
}

TEST_F(AudioManagerTest, MissingSourcesOrClipsAreReportedAndTheRestOfTheSetUpRuns) {
    // Stored before either manager wakes: reading 0.3 back shows that the saved volume was loaded
    // despite the reported error.
    PlayerPrefsExtend::SaveFloat("SFXVolume_AudioManager", 0.3f);
    {
        test::LogCapture log;
        Built b = Build({}, true, nullptr);
        EXPECT_TRUE(log.Contains(LogType::Error, "Clip为空！"));
        EXPECT_FALSE(log.Contains("Source为空！"));
        EXPECT_FALSE(b.music->isPlaying());
        EXPECT_FLOAT_EQ(b.manager->GetSFXVolume(), 0.3f);
        EXPECT_FLOAT_EQ(b.manager->GetBGMVolume(), 0.5f);
        rt.RunFrames(5);
        b.manager->PlayClickSFX();  // no clip: nothing to hear, and nothing breaks
        Destroy(b.manager->gameObject());
        rt.RunFrames(1);
    }
    test::LogCapture log;
    Built b = Build({Tone("a", 1)}, false);
    EXPECT_TRUE(log.Contains(LogType::Error, "Source为空！"));
    EXPECT_FALSE(log.Contains("Clip为空！"));
    EXPECT_FLOAT_EQ(b.manager->GetSFXVolume(), 0.3f);
    b.manager->SetBGMVolume(0.7f);  // no source to take it, but it is kept
    EXPECT_FLOAT_EQ(PlayerPrefsExtend::GetFloat("BgmVolume_AudioManager"), 0.7f);
    b.manager->PlayClickSFX();
    rt.RunFrames(2);
}

}  // namespace
