/*
 * Checks when the blocking and the asynchronous scene load call back and which scene stands at
 * that moment. The fixture registers two tiny scenes whose builders leave a marker object and note
 * their frame in built, and then loads Meadow, so built[0] is Meadow and built[1] is what the test
 * loads. Asynchronous loads make progress only while frames are run. The last test uses the real
 * main scene and does its own set-up and clean-up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DropCoin/DropCoinManager.h"
#include "MyCommon/MySceneManger.h"
#include "PlayLoopScene.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "support/LogCapture.h"

using Common::MySceneManger;

namespace {

class SceneLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        for (const char* name : {"Meadow", "Harbour"})
            engine::SceneManager::Register(name, [this, name] {
                engine::GameObject::Create(std::string(name) + "Marker");
                built.push_back({name, engine::Time::frameCount()});
            });
        engine::SceneManager::LoadScene("Meadow");
    }
    // The registered builders write into this fixture through a captured this, so they must not be
    // run once it is gone.
    void TearDown() override { engine::SceneManager::Reset(); }

    struct Build {
        std::string scene;
        std::int64_t frame;
    };
    // Whether the scene named `scene` is the one standing when a callback runs.
    static bool Standing(const std::string& scene) {
        // The name alone would not prove that the scene's objects have been made, so the marker
        // left by its builder is looked up too.
        return engine::SceneManager::activeSceneName() == scene &&
               engine::GameObject::Find(scene + "Marker") != nullptr;
    }

    engine::Runtime rt;
    std::vector<Build> built;
};

TEST_F(SceneLoading, LoadSceneCallsBackBeforeItReturnsWithTheSceneThere) {
    int calls = 0;
    bool standing = false;
    // The callback captures locals by reference, and its effects are checked right after the call
    // without running a frame. That works only because this form finishes the whole load before it
    // returns.
    MySceneManger::Instance()->LoadScene("Harbour", [&] {
        ++calls;
        standing = Standing("Harbour");
    });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(standing);
    EXPECT_EQ(engine::GameObject::Find("MeadowMarker"), nullptr);
}

TEST_F(SceneLoading, LoadSceneAsyncCallsBackOnceInTheFrameTheLoadFinishes) {
    rt.RunFrames(1);
    struct Heard {
        std::int64_t frame;
        bool standing;
    };
    std::vector<Heard> heard;
    // Asked from the scene that the load replaces: the callback must still come.
    MySceneManger::Instance()->LoadSceneAsync("Harbour", [&] {
        heard.push_back({engine::Time::frameCount(), Standing("Harbour")});
    });
    EXPECT_TRUE(heard.empty()) << "never inside the call";
    rt.RunFrames(5);
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_EQ(built.size(), 2u);
    // Compares with the frame noted by Harbour's builder, so a callback put off to the following
    // frame would fail here.
    EXPECT_EQ(heard[0].frame, built[1].frame);
    EXPECT_TRUE(heard[0].standing);
}

TEST_F(SceneLoading, LoadsAskedTogetherEachCallBackOnce) {
    int meadow = 0, harbour = 0;
    MySceneManger* manager = MySceneManger::Instance();
    // Both loads are asked for before any frame runs. The later one must not cancel the earlier:
    // Harbour is still built and calls back although Meadow replaces it soon after.
    manager->LoadSceneAsync("Harbour", [&] { ++harbour; });
    manager->LoadSceneAsync("Meadow", [&] { ++meadow; });
    rt.RunFrames(5);
    EXPECT_EQ(harbour, 1);
    EXPECT_EQ(meadow, 1);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Meadow");  // built in the order asked
}

TEST_F(SceneLoading, AnUnknownNameIsReportedAndNeverCallsBack) {
    test::LogCapture log;
    int calls = 0;
    MySceneManger* manager = MySceneManger::Instance();
    manager->LoadScene("Nowhere", [&] { ++calls; });
    manager->LoadSceneAsync("Nowhere", [&] { ++calls; });
    rt.RunFrames(5);
    EXPECT_EQ(calls, 0);
    // One error from each form of the call. A failed load also leaves the scene that was standing
    // in place.
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Scene 'Nowhere'"));
    EXPECT_TRUE(Standing("Meadow"));
}

TEST(MainSceneLoading, TheMainSceneLoadsByItsName) {
    // Declared before the runtime and therefore destroyed after it, so the store scope is still in
    // force while the runtime shuts down.
    playloop_test::StoreScope store;
    engine::Runtime rt;
    rt.Get<engine::RenderModule>().SetDrawFrames(false);
    MainScene::Register();
    bool loaded = false;
    // The objects are looked up inside the callback, so the result tells what stood at that moment
    // and not what a later frame added.
    MySceneManger::Instance()->LoadSceneAsync(std::string(MainScene::kName), [&] {
        loaded = engine::FindObjectOfType<DropCoinManager>() != nullptr &&
                 engine::GameObject::Find("EventSystem") != nullptr;
    });
    rt.RunFrames(2);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(engine::SceneManager::activeSceneName(), MainScene::kName);
    engine::SceneManager::Reset();
}

}  // namespace
