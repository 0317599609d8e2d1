// The real main scene in the middle of a play, drawn by the real software renderer and read back as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/AutoPlayer.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "engine/store/Prefs.h"
#include "support/FreshGame.h"
#include "support/LogCapture.h"
#include "support/RenderHelpers.h"
#include "support/ScratchFolder.h"

namespace {

using test::At;
using test::CountNear;

class ScenePlayShot : public ::testing::Test {
  protected:
    // Plays one coin by itself for `frames` frames and answers the frame then on screen.
    engine::Texture ShotAfter(int frames) {
        engine::Random::InitState(2);
        // A returning player: the tutorial's overlay would cover the board.
        Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
        MainScene::Build();
        engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        rt.RunFrames(frames);
        engine::Texture t = rt.Get<engine::RenderModule>().Capture(540, 960);
        // ZORBEL_KEEP_SHOT=FILE keeps the frame, to look at after a change to the board's look.
        const std::string path =
            std::getenv("ZORBEL_KEEP_SHOT") ? std::getenv("ZORBEL_KEEP_SHOT") : dir / "play.png";
        EXPECT_TRUE(t.SavePNG(path));
        auto back = engine::Texture::LoadPNG(path);
        EXPECT_TRUE(back.has_value());
        return back ? *back : t;
    }

    test::ScratchFolder dir;
    test::LogCapture log;
    engine::Runtime rt;
    test::FreshStore store{dir};
};

TEST_F(ScenePlayShot, ShowsBoardCoinTriggersAndLabels) {
    const engine::Texture frame = ShotAfter(150);
    const engine::Texture* shot = &frame;
    ASSERT_EQ(shot->width(), 540);
    ASSERT_EQ(shot->height(), 960);
    // Background navy at the corners, the pegs in the board's area.
    const engine::Color32 navy{0x14, 0x1B, 0x2D, 255};
    EXPECT_EQ(At(*shot, 270, 2), navy);
    EXPECT_GT(CountNear(*shot, {0xC9, 0xD3, 0xE8, 255}, 20, 100, 520, 740, 8), 300);
    // One gold coin falling somewhere over the board (about 32 px across).
    int gold = CountNear(*shot, {0xFF, 0xC8, 0x3D, 255}, 20, 60, 520, 820, 12);
    EXPECT_GT(gold, 100);
    EXPECT_LT(gold, 1500);
    // Placed runes: every empty slot was filled, so rune colours show in both slot bands.
    for (int band : {270, 510}) {
        int rune = 0;
        for (engine::Color32 c :
             {engine::Color32{0xFF, 0xFF, 0xFF, 255}, engine::Color32{0x3D, 0xD0, 0x31, 255},
              engine::Color32{0x21, 0x86, 0xF7, 255}, engine::Color32{0xFF, 0xB0, 0x20, 255}})
            rune += CountNear(*shot, c, 20, band - 30, 520, band + 30, 16);
        EXPECT_GT(rune, 1500) << "band at y " << band;
    }
    // The zone holding the high multiple is gold during the play: one zone's worth of it (96 x 48 px).
    int highZone = CountNear(*shot, {0xE0, 0xA5, 0x26, 255}, 20, 772, 520, 812, 10);
    EXPECT_GT(highZone, 2500);
    EXPECT_LT(highZone, 4800);
    // The award zones' multiplier labels are up during the play: white text over the green zones.
    EXPECT_GT(CountNear(*shot, {0x2F, 0x6F, 0x4F, 255}, 20, 772, 520, 812, 10), 3000);
    EXPECT_GT(CountNear(*shot, {0xFF, 0xFF, 0xFF, 255}, 20, 778, 520, 806, 40), 150);
    // The main interface is hidden while the coin falls: no drop button blue in the bottom bar.
    EXPECT_LT(CountNear(*shot, {0x3F, 0x6F, 0xD8, 255}, 140, 840, 400, 940, 10), 50);
}

}  // namespace
