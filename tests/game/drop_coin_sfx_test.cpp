// The coins' ticks stay a patter however many coins strike at once: soft touches are not heard, ticks
// closer together than the interval are dropped, harder hits are louder, and every tick and clink is
// at most the effect volume.
#include <gtest/gtest.h>

#include <vector>

#include "DropCoin/DropCoinSFX.h"
#include "MyCommon/Audio/AudioManager.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/Prefs.h"
#include "support/ScratchFolder.h"

namespace {

// Fixture that builds a DropCoinSFX with three tick voices and one clink voice, all sharing one
// clip of 44100 mono samples at 44100 Hz, so a started voice stays busy for one second unless time
// is advanced. The effect volume is 0.8 throughout unless a test changes it.
class DropCoinSFXTest : public ::testing::Test {
  protected:
    // The store is closed before the data path moves to the scratch folder, so no store opened by
    // an earlier test stays in use.
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        auto* go = engine::GameObject::Create("Coins");
        auto clip = engine::AudioClip::Create("tick", std::vector<float>(44100, 0.1f), 1, 44100);
        auto source = [go](const char* name) {
            auto* child = engine::GameObject::Create(name);
            child->transform()->SetParent(go->transform(), false);
            auto* s = child->AddComponent<engine::AudioSource>();
            s->playOnAwake = false;
            return s;
        };
        sfx = go->AddComponent<DropCoinSFX>();
        sfx->tickClip = clip;
        sfx->paidClip = clip;
        for (const char* name : {"t0", "t1", "t2"}) sfx->tickSources.emplace_back(source(name));
        sfx->paidSource = source("paid");
        Common::AudioManager::Instance()->SetSFXVolume(0.8f);
    }
    void TearDown() override { engine::Prefs::Close(); }
    // Counts busy voices, not ticks played: a tick leaves the count once its clip has run out.
    int Ticking() const {
        int n = 0;
        for (auto& s : sfx->tickSources) n += s->isPlaying();
        return n;
    }
    // Declared before the runtime, so the folder object is destroyed after it.
    test::ScratchFolder dir;
    engine::Runtime rt;
    DropCoinSFX* sfx = nullptr;
};

TEST_F(DropCoinSFXTest, ACascadeTicksOnceAFrameAndNoCloserThanTheInterval) {
    ASSERT_EQ(DropCoinSFX::Instance.get(), sfx);
    for (int i = 0; i < 20; ++i) sfx->PlayTick(5);  // twenty coins strike in one step
    EXPECT_EQ(Ticking(), 1);
    rt.AdvanceSeconds(sfx->minTickInterval / 2);
    sfx->PlayTick(5);
    EXPECT_EQ(Ticking(), 1) << "too soon after the last tick";
    // One and a half intervals after the first tick, which must still be sounding for the count to
    // reach two.
    rt.AdvanceSeconds(sfx->minTickInterval);
    sfx->PlayTick(5);
    EXPECT_EQ(Ticking(), 2) << "the next tick takes the next voice";
}

TEST_F(DropCoinSFXTest, SoftTouchesAreSilentAndHardHitsLouderUpToTheEffectVolume) {
    sfx->PlayTick(sfx->minTickSpeed / 2);
    EXPECT_EQ(Ticking(), 0);
    struct Case {
        float speed, volume;
    };
    // Expected volumes are 0.8 times a loudness share: 0.3 at the softest audible speed (0.24),
    // speed over full speed in between (half gives 0.4), and capped at 1 for three times full
    // speed (0.8).
    const Case cases[] = {{sfx->minTickSpeed, 0.8f * 0.3f},
                          {sfx->fullTickSpeed / 2, 0.8f * 0.5f},
                          {sfx->fullTickSpeed * 3, 0.8f}};
    for (const Case& c : cases) {
        rt.AdvanceSeconds(1.5);
        sfx->PlayTick(c.speed);
        engine::AudioSource* played = nullptr;
        // The smallest playback time marks the voice started last, so the test need not know which
        // voice is next in turn.
        for (auto& s : sfx->tickSources)
            if (s->isPlaying() && (!played || s->time() < played->time())) played = s.get();
        ASSERT_NE(played, nullptr) << c.speed;
        EXPECT_NEAR(played->volume(), c.volume, 1e-5) << c.speed;
    }
}

TEST_F(DropCoinSFXTest, ClinksAtTheEffectVolumeAndNothingAtZero) {
    sfx->PlayPaid();
    EXPECT_TRUE(sfx->paidSource->isPlaying());
    EXPECT_FLOAT_EQ(sfx->paidSource->volume(), 0.8f);
    Common::AudioManager::Instance()->SetSFXVolume(0);
    rt.AdvanceSeconds(1);
    sfx->PlayPaid();
    sfx->PlayTick(100);
    EXPECT_EQ(sfx->paidSource->volume(), 0.0f);
    for (auto& s : sfx->tickSources) {
        // Idle voices are skipped: at zero volume a tick may be dropped or started silently, and
        // both pass.
        if (s->isPlaying()) {
            EXPECT_EQ(s->volume(), 0.0f);
        }
    }
}

}  // namespace
