// The real main scene with both levels: the shown level's own award zones and extra walls are the ones
// a play uses, whether the level was saved or switched to.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AwardTrigger/AwardTrigger.h"
#include "AwardTrigger/AwardTriggerManager.h"
#include "DropCoin/DropCoinManager.h"
#include "LevelManager.h"
#include "LevelParts.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "Scene/LevelLayout.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

namespace {

struct Case {
    const char* name;
    int savedLevel;  // the level saved before start-up
    int shownLevel;  // the level switched to after start-up
    std::size_t zones, walls;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
const Case kCases[] = {
    {"level0", 0, 0, 5, 3},
    {"switchedTo1", 0, 1, 6, 4},
    {"savedAs1", 1, 1, 6, 4},
};

// The saves and logs of a real main scene pointed at a fresh folder of their own.
class FreshFolder {
  protected:
    FreshFolder() {
        engine::Debug::SetConsoleEcho(false);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
        Common::CLogger::Reset();
    }
    ~FreshFolder() {
        Common::CLogger::Reset();
        engine::Prefs::Close();
    }
    test::ScratchFolder dir;
};

class SceneLevels : public FreshFolder, public ::testing::TestWithParam<Case> {
  protected:
    static LevelParts* Parts(LevelManager& levels, int i) {
        return levels.levels.at(static_cast<std::size_t>(i))->GetComponent<LevelParts>();
    }
    static std::size_t WallsOn(const LevelParts& parts) {
        std::size_t on = 0;
        engine::Transform* root = parts.wallRoot.get();
        for (int i = 0; root && i < root->childCount(); ++i) on += root->GetChild(i)->gameObject()->activeInHierarchy();
        return on;
    }

    test::LogCapture log;
    engine::Runtime rt;
};

TEST_P(SceneLevels, APlayUsesTheShownLevelsZonesAndWalls) {
    const Case& c = GetParam();
    Common::PlayerPrefsExtend::SaveInt(LevelManager::saveKey_CurrentLevel, c.savedLevel);
    engine::Random::InitState(7);
    MainScene::Build();
    rt.RunFrames(2);
    DropCoinManager* loop = DropCoinManager::Instance();
    LevelManager* levels = LevelManager::Instance();
    AwardTriggerManager* awards = AwardTriggerManager::Instance();
    ASSERT_TRUE(loop && levels && awards);
    ASSERT_EQ(levels->levels.size(), 2u);
    if (c.shownLevel != c.savedLevel) levels->SwitchLevel(c.shownLevel, false);
    ASSERT_EQ(levels->currentLevel(), c.shownLevel);
    LevelParts* shown = Parts(*levels, c.shownLevel);
    LevelParts* hidden = Parts(*levels, 1 - c.shownLevel);
    ASSERT_TRUE(shown && hidden);
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "奖励区域和奖励区域UI显示不匹配"));

    // The manager's lists are the shown level's, its zones and labels the only ones switched on.
    ASSERT_EQ(awards->awards.size(), c.zones);
    ASSERT_EQ(awards->awardTexts.size(), c.zones);
    for (std::size_t i = 0; i < c.zones; ++i) {
        EXPECT_EQ(awards->awards[i].get(), shown->awards[i].get()) << "zone " << i;
        EXPECT_TRUE(awards->awards[i]->gameObject()->activeInHierarchy()) << "zone " << i;
        EXPECT_TRUE(awards->awardTexts[i]->gameObject()->activeInHierarchy()) << "label " << i;
    }
    for (auto& z : hidden->awards) EXPECT_FALSE(z->gameObject()->activeInHierarchy()) << z->gameObject()->name;
    for (auto& t : hidden->awardTexts) EXPECT_FALSE(t->gameObject()->activeInHierarchy());

    loop->AddDropCoin(1);
    loop->OnDrop();
    ASSERT_TRUE(loop->isDropStart());
    auto* group = awards->CanvasRoot->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha, 1.0f);
    // Award level 0: one zone x2, the others x1, each label reading its zone's multiple.
    int high = 0;
    for (std::size_t i = 0; i < c.zones; ++i) {
        std::int32_t m = awards->awards[i]->multiple;
        EXPECT_TRUE(m == 1 || m == 2) << "zone " << i << " has " << m;
        high += m == 2;
        EXPECT_EQ(awards->awardTexts[i]->text, std::string("x").append(std::to_string(m))) << "label " << i;
    }
    EXPECT_EQ(high, 1);

    // The wall effect can raise every wall of the shown level and none of the hidden one.
    levels->AddWalls(100);
    EXPECT_EQ(WallsOn(*shown), c.walls);
    EXPECT_EQ(WallsOn(*hidden), 0u);
    EXPECT_EQ(levels->walls.size(), c.walls);

    for (int frames = 0; loop->isDropStart() && frames < 3600; frames += 10) rt.RunFrames(10);
    ASSERT_FALSE(loop->isDropStart());
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(WallsOn(*shown), 0u);
}

// Walls raised on level 0 stay behind when the player moves on: level 1 starts with its own walls off.
TEST(SceneLevelSwitch, SwitchingLevelsLeavesNoWallOn) {
    engine::Debug::SetConsoleEcho(false);
    test::ScratchFolder dir;
    engine::Prefs::Close();
    engine::Application::SetPersistentDataPath(dir.path().string());
    Common::CLogger::Reset();
    {
        engine::Runtime rt;
        MainScene::Build();
        rt.RunFrames(2);
        LevelManager* levels = LevelManager::Instance();
        ASSERT_NE(levels, nullptr);
        levels->AddWalls(2);
        levels->SwitchLevel(1, false);
        ASSERT_EQ(levels->currentLevel(), 1);
        for (int i = 0; i < 2; ++i) {
            engine::Transform* root = levels->levels[static_cast<std::size_t>(i)]->GetComponent<LevelParts>()->wallRoot.get();
            for (int w = 0; w < root->childCount(); ++w)
                EXPECT_FALSE(root->GetChild(w)->gameObject()->activeSelf()) << "level " << i << " wall " << w;
        }
    }
    Common::CLogger::Reset();
    engine::Prefs::Close();
}

// Every level's award zones show whole on the phone's screen with the bars up between plays and with
// them hidden during a play: inside the screen, and clear of the top and bottom bars while they show.
class SceneLevelZones : public FreshFolder, public ::testing::Test {};

TEST_F(SceneLevelZones, EveryZoneShowsWholeWithTheBarsUpAndDown) {
    engine::Runtime rt;
    rt.Get<engine::RenderModule>().SetRenderer(std::make_unique<engine::SoftwareRenderer>(540, 960));
    rt.Get<engine::RenderModule>().SetDrawFrames(false);
    engine::UISystem::Instance().SetScreenSize({540, 960});
    MainScene::Build();
    rt.RunFrames(2);
    LevelManager* levels = LevelManager::Instance();
    ASSERT_NE(levels, nullptr);
    auto band = [](const char* name) {
        engine::GameObject* go = engine::GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        auto k = dynamic_cast<const engine::RectTransform*>(go->transform())->GetWorldCorners();
        return std::pair{std::min(k[0].y, k[2].y), std::max(k[0].y, k[2].y)};
    };
    const float bottomBarTop = band("BottomBar").second, topBarBottom = band("TopBar").first;
    for (int level = 0; level < static_cast<int>(levels->levels.size()); ++level) {
        levels->SwitchLevel(level, false);
        rt.RunFrames(1);
        std::optional<LevelLayout> layout =
            LevelLayout::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" + LevelLayout::ContentKey(level));
        ASSERT_TRUE(layout.has_value());
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        for (std::size_t i = 0; i < layout->awardZones.size(); ++i) {
            const auto& z = layout->awardZones[i];
            engine::Vector3 lo = cam->WorldToScreenPoint({z.position.x - z.size.x / 2, z.position.y - z.size.y / 2, 0});
            engine::Vector3 hi = cam->WorldToScreenPoint({z.position.x + z.size.x / 2, z.position.y + z.size.y / 2, 0});
            SCOPED_TRACE("level " + std::to_string(level) + " zone " + std::to_string(i));
            // Bars hidden (a play): the whole zone on the screen.
            EXPECT_GE(std::min(lo.x, hi.x), 0.0f);
            EXPECT_LE(std::max(lo.x, hi.x), 540.0f);
            EXPECT_GE(std::min(lo.y, hi.y), 0.0f);
            EXPECT_LE(std::max(lo.y, hi.y), 960.0f);
            // Bars up (between plays): the zone between them.
            EXPECT_GE(std::min(lo.y, hi.y), bottomBarTop) << "under the bottom bar";
            EXPECT_LE(std::max(lo.y, hi.y), topBarBottom) << "under the top bar";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shown, SceneLevels, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
