// The real main scene in the middle of a play with an archer and a mage attacking an ogre: the real
// software renderer draws the arrow, the magic strike, the hurt burst, the floating numbers and the
// ogre's hit points, read back from a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "DropCoin/DropCoin.h"
#include "DropCoin/DropCoinManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "EffectTrigger/EffectTriggerSlot.h"
#include "EffectTrigger/MonsterHPShow.h"
#include "engine/effects/FloatingText.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Texture.h"
#include "engine/store/Prefs.h"
#include "support/FreshGame.h"
#include "support/RenderHelpers.h"
#include "support/ScratchFolder.h"

namespace {

using test::CountNear;

class SceneAttackShot : public ::testing::Test {
  protected:
    // Screen pixels of a world point: the view is 16 units high, centred on the origin.
    static int X(float x) { return static_cast<int>(270 + 60 * x); }
    static int Y(float y) { return static_cast<int>(480 - 60 * y); }

    test::ScratchFolder dir;
    engine::Runtime rt;
    test::FreshStore store{dir};
};

TEST_F(SceneAttackShot, AttacksShowTheirFlightsBurstsNumbersAndTheHitPointsLeft) {
    engine::Random::InitState(5);
    // A returning player: the tutorial's overlay would cover the board.
    Common::PlayerPrefsExtend::SaveInt(GameGlobalManager::saveKey_Guide_1, 1);
    MainScene::Build();
    rt.RunFrames(2);
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    DropCoinManager* loop = DropCoinManager::Instance();
    for (auto& t : std::vector<engine::Ref<EffectTrigger>>(board->effectTriggers)) board->DestroyEffectTrigger(t.get(), true);
    rt.RunFrames(1);
    // Level 0's top band: archer, ogre, mage, 1.8 units apart.
    EffectTrigger* archer = board->GetEffectTrigger(23, board->slots.at(0).get());
    EffectTrigger* ogre = board->GetEffectTrigger(22, board->slots.at(1).get());
    EffectTrigger* mage = board->GetEffectTrigger(24, board->slots.at(2).get());
    ASSERT_TRUE(archer && ogre && mage);
    rt.RunFrames(2);
    loop->AddDropCoin(1);
    loop->OnDrop();
    DropCoin* coin = nullptr;
    for (DropCoin* c : engine::FindObjectsOfType<DropCoin>()) coin = c;
    ASSERT_NE(coin, nullptr);
    auto* collider = coin->GetComponent<engine::Collider2D>();
    archer->OnTriggerEnter2D(*collider);
    mage->OnTriggerEnter2D(*collider);
    // A fifth of a second on: the arrow is on its way, the bursts have spread, the numbers rise.
    rt.RunFrames(12);

    engine::Texture frame = rt.Get<engine::RenderModule>().Capture(540, 960);
    const std::string path = dir / "attack.png";
    ASSERT_TRUE(frame.SavePNG(path));
    if (const char* keep = std::getenv("ZORBEL_KEEP_SHOTS")) frame.SavePNG(std::string(keep) + "/attack.png");
    auto shot = engine::Texture::LoadPNG(path);
    ASSERT_TRUE(shot);

    const int top = Y(3.5f + 1.2f), bottom = Y(3.5f - 0.8f);
    // The arrow between the archer and the ogre, the magic strike between the ogre and the mage.
    EXPECT_GT(CountNear(*shot, {0xD9, 0xA0, 0x66, 255}, X(-2.7f), top, X(-0.9f), bottom, 24), 40);
    EXPECT_GT(CountNear(*shot, {0xB0, 0x7B, 0xFF, 255}, X(-0.9f), top, X(0.9f), bottom, 40), 20);
    // Damage numbers and the hurt burst over the ogre, the money it paid in gold beside them.
    EXPECT_GT(CountNear(*shot, {0xFF, 0x7B, 0x3A, 255}, X(-1.8f), top, X(0), bottom, 40), 60);
    EXPECT_GT(CountNear(*shot, {0xFF, 0xC8, 0x3D, 255}, X(-1.8f), top, X(0), bottom, 40), 60);
    // The ogre's hit points under it: 30 - 5 - 10.
    ASSERT_NE(ogre->GetComponent<MonsterHPShow>(), nullptr);
    EXPECT_EQ(ogre->GetComponent<MonsterHPShow>()->label->text, "HP 15");
    EXPECT_GT(CountNear(*shot, {0xFF, 0x6F, 0x91, 255}, X(-1.5f), Y(3.5f - 0.2f), X(-0.3f), Y(3.5f - 0.7f), 40), 30);
}

}  // namespace
