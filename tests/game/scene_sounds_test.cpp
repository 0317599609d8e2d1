// What the real main scene sounds like: nothing before the saved volumes apply, and every effect sound
// of a play (the press, the coin's ticks on the pegs, its clink when paid), of a chest and of an attack
// at the effect volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "ChestManager.h"
#include "DropCoin/DropCoinManager.h"
#include "DropCoin/DropCoinSFX.h"
#include "GameGlobalManager.h"
#include "MyCommon/Audio/AudioManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "UI/Chest_UIWindow.h"
#include "VFXManager.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/store/Prefs.h"
#include "engine/thread/MainThread.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "platform/FakeAdvertSdk.h"
#include "platform/FakePlatformSdk.h"
#include "platform/PlatformServices.h"
#include "support/FreshGame.h"
#include "support/ScratchFolder.h"

namespace {

using Common::AudioManager;
using Common::PlayerPrefsExtend;

class SceneSounds : public ::testing::Test {
  protected:
    SceneSounds() {
        test::OpenFreshGame(dir);
    }
    ~SceneSounds() override {
        test::CloseFreshGame();
    }
    void Build(float music, float effects) {
        PlayerPrefsExtend::SaveFloat(AudioManager::save_BgmVolume, music);
        PlayerPrefsExtend::SaveFloat(AudioManager::save_SFXVolume, effects);
        PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
        engine::UISystem::Instance().SetScreenSize({540, 960});
        MainScene::Build();
    }
    // Every source sounding now, by its object's name, with its volume.
    static std::map<std::string, float> Sounding() {
        std::map<std::string, float> out;
        for (engine::AudioSource* s : engine::FindObjectsOfType<engine::AudioSource>(true))
            if (s->isPlaying()) out[s->gameObject()->name] = std::max(out[s->gameObject()->name], s->volume());
        return out;
    }
    // Runs frames, keeping every source heard and its loudest volume.
    void Listen(int frames) {
        for (int i = 0; i < frames; ++i) {
            rt.RunFrames(1);
            for (auto& [name, volume] : Sounding()) heard[name] = std::max(heard[name], volume);
        }
    }
    void Press(const engine::Component* c) {
        auto k = dynamic_cast<const engine::RectTransform*>(c->transform())->GetWorldCorners();
        engine::Vector2 at{(k[0].x + k[2].x) / 2, (k[0].y + k[2].y) / 2};
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Began});
        Listen(1);
        engine::UISystem::Instance().QueuePointer({0, at, engine::PointerPhase::Ended});
        Listen(1);
    }
    static engine::Button* Named(const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }

    test::ScratchFolder dir;
    engine::Runtime rt;
    std::map<std::string, float> heard;
};

// A start with both volumes saved at 0 is silent from its first frame: no source starts at its own
// volume before the manager has set the saved one.
TEST_F(SceneSounds, NothingSoundsAtStartAboveTheSavedVolumes) {
    Build(0, 0);
    Listen(3);
    for (auto& [name, volume] : heard) EXPECT_EQ(volume, 0.0f) << name << " sounded at start";
}

TEST_F(SceneSounds, APlayIsHeardFromThePressToThePaymentAtTheEffectVolume) {
    PlayerPrefsExtend::SaveInt(DropCoinManager::saveKey_DropCoinAmount, 3);
    Build(0, 0.6f);
    Listen(2);
    heard.clear();
    Press(Named("Drop_Button"));
    EXPECT_TRUE(heard.count("SFX")) << "the press clicks";
    int ticking = 0;
    for (int i = 0; i < 60 * 30 && DropCoinManager::Instance()->isDropStart(); ++i) {
        Listen(1);
        for (auto& [name, volume] : Sounding()) ticking += name.rfind("Tick", 0) == 0;
    }
    ASSERT_FALSE(DropCoinManager::Instance()->isDropStart()) << "the play did not end";
    Listen(2);
    EXPECT_GT(ticking, 0) << "the coin fell through the pegs in silence";
    EXPECT_TRUE(heard.count("Paid")) << "no clink when the coin was paid";
    heard.erase("BGM");  // playing, at the music volume of 0
    for (auto& [name, volume] : heard) {
        EXPECT_GT(volume, 0.0f) << name;
        EXPECT_LE(volume, 0.6f) << name << " is louder than the effect volume";
    }
}

TEST_F(SceneSounds, AnOpenedChestCreaksAndAnAttackSoundsAtTheEffectVolume) {
    PlayerPrefsExtend::SaveInt(ChestManager::saveKey_ChestNumber, 1);
    Build(0, 0.4f);
    Listen(2);
    auto* window = engine::FindObjectOfType<Chest_UIWindow>();
    ASSERT_NE(window, nullptr);
    window->OpenChest_UIWindow();
    Listen(1);
    heard.clear();
    Press(window->OpenET_Button.get());
    EXPECT_FLOAT_EQ(heard["Chest_UIWindow"], 0.4f) << "the chest opened without its creak";
    Listen(120);  // the press's click and the creak have ended

    // With effects at 0 an attack's burst is silent; its sound follows the effect volume.
    AudioManager::Instance()->SetSFXVolume(0);
    heard.clear();
    VFXManager::Instance()->PlayHurtVFX({0, 0, 0}, 0);
    Listen(2);
    for (auto& [name, volume] : heard) EXPECT_EQ(volume, 0.0f) << name;
    AudioManager::Instance()->SetSFXVolume(0.4f);
    heard.clear();
    VFXManager::Instance()->PlayHurtVFX({0, 0, 0}, 0);
    Listen(2);
    float burst = 0;
    for (auto& [name, volume] : heard)
        if (name.rfind("VFX_hurt", 0) == 0) burst = volume;
    EXPECT_FLOAT_EQ(burst, 0.4f) << "the attack's burst was not heard";
}

}  // namespace
