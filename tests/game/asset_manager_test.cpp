/*
 * Checks when the asset manager reuses prefab instances, when it unloads templates and single
 * assets, and what a failed load leaves behind. The fixture registers three prefab builders that
 * count their calls, which tells a reused template from one built again. Prefab instances go out
 * through Instantiate and come back through FreeGameObject, while single assets go through
 * LoadAsset and FreeAsset, which count users. Idle pools go either on ReleaseAll or as game time
 * passes. Some tests use a loader directly, with no manager, to see its count and its asynchronous
 * callbacks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/ResourceLoader/AssetManager.h"
#include "engine/Engine.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/MediaAssets.h"
#include "engine/assets/Prefab.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

using Common::AssetManager;
using Common::BaseLoader;
using Common::CLogger;
using namespace engine;

namespace {

// A quarter is exact in binary, so summed frame times carry no rounding error and the tests can
// check close to the 600 second mark.
RuntimeOptions QuarterSecondFrames() {
    RuntimeOptions o;
    o.frameSeconds = 0.25;  // 600 seconds of game time in 2400 frames
    return o;
}

// Members are destroyed in reverse order, so the runtime is gone before the scratch folder it was
// pointed at. TearDown still runs with the runtime alive.
class AssetManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        CLogger::Reset();
        Application::SetPersistentDataPath(dir.path().string());
        for (const char* key : {"Items/Coin.asset", "Items/Gem.asset", "Items/Star.asset"})
            db().RegisterPrefab(key, [this, key] {
                // A key's first build takes its count from 0 to 1; a 2 means the template was
                // dropped and loaded again.
                ++built[key];
                auto* root = GameObject::CreatePrefab(std::string(key) + " template");
                // A scale other than the default lets a test see that an instance was copied from
                // this template.
                root->transform()->SetLocalScale({2, 2, 1});
                return root;
            });
    }
    void TearDown() override {
        CLogger::Reset();
        Application::SetPersistentDataPath(".");
    }
    AssetDatabase& db() { return rt.Get<AssetDatabase>(); }
    // Fetched anew on each call, because a scene load replaces the manager and a kept reference
    // would outlive it.
    AssetManager& manager() { return *AssetManager::Instance(); }

    test::ScratchFolder dir;
    Runtime rt{QuarterSecondFrames()};
    std::map<std::string, int> built;
};

TEST_F(AssetManagerTest, AnObjectNoPoolMadeIsLeftToTheCaller) {
    GameObject* parent = GameObject::Create("Board");
    GameObject* coin = GameObject::Create("Coin");
    coin->transform()->SetParent(parent->transform());
    EXPECT_FALSE(manager().FreeGameObject(coin));
    EXPECT_FALSE(manager().FreeGameObject(nullptr));
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(coin->transform()->parent(), parent->transform());
    ASSERT_TRUE(manager().PoolRoot);
    EXPECT_EQ(manager().PoolRoot->gameObject()->name, "[Asset Pool]");
}

TEST_F(AssetManagerTest, OneKeyMakesOneLoaderOneTemplateLoadAndInstancesNamedAfterTheFile) {
    GameObject* a = manager().Instantiate("Items/Coin.asset");
    GameObject* b = manager().Instantiate("Items/Coin.asset");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, "Coin");
    EXPECT_EQ(b->name, "Coin");
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform()->localScale(), (Vector3{2, 2, 1}));  // a copy of the template
    EXPECT_EQ(manager().pools.size(), 1u);
    EXPECT_EQ(built["Items/Coin.asset"], 1);
    // The lookup holds one entry per instance that is out, while the pools hold one per key: two
    // coins give 2 and 1.
    EXPECT_EQ(manager().lookup.size(), 2u);
    GameObject* tpl = manager().GetTemplete("Items/Coin.asset");
    ASSERT_NE(tpl, nullptr);
    EXPECT_TRUE(tpl->isPrefab());
    // Gem has a registered builder but was never instantiated: asking for a template does not load
    // it.
    EXPECT_EQ(manager().GetTemplete("Items/Gem.asset"), nullptr);
}

TEST_F(AssetManagerTest, AGivenBackInstanceIsKeptInactiveUnderThePoolRootAndHandedOutAgain) {
    GameObject* a = manager().Instantiate("Items/Coin.asset");
    a->transform()->SetPosition({3, -4, 0});
    // Counted with the first coin already made, so an equal count later proves that the second
    // request created no object.
    std::size_t objects = rt.world().objectCount();

    EXPECT_TRUE(manager().FreeGameObject(a));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), manager().PoolRoot.get());
    EXPECT_EQ(a->transform()->position(), (Vector3{3, -4, 0}));
    EXPECT_FALSE(manager().FreeGameObject(a)) << "given back twice";
    EXPECT_TRUE(manager().lookup.empty());

    GameObject* again = manager().Instantiate("Items/Coin.asset");
    EXPECT_EQ(again, a);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_EQ(rt.world().objectCount(), objects);
    EXPECT_EQ(built["Items/Coin.asset"], 1);
}

TEST_F(AssetManagerTest, ReleaseKeepsAPoolWithAnInstanceOutAndDropsItOnceAllAreBack) {
    GameObject* out = manager().Instantiate("Items/Coin.asset");
    GameObject* idle = manager().Instantiate("Items/Coin.asset");
    manager().FreeGameObject(idle);
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show.
    Ref<GameObject> idleRef = idle;

    manager().ReleaseAll();
    EXPECT_EQ(manager().pools.count("Items/Coin.asset"), 1u);
    ASSERT_NE(manager().GetTemplete("Items/Coin.asset"), nullptr);

    manager().FreeGameObject(out);
    Ref<GameObject> outRef = out;
    manager().ReleaseAll();
    // The frame lets the destruction finish before the refs are read.
    rt.RunFrames(1);
    EXPECT_TRUE(manager().pools.empty());
    EXPECT_FALSE(idleRef);
    EXPECT_FALSE(outRef);
    EXPECT_FALSE(db().IsLoaded("Items/Coin.asset")) << "the template must go with its pool";

    GameObject* fresh = manager().Instantiate("Items/Coin.asset");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(built["Items/Coin.asset"], 2);
}

TEST_F(AssetManagerTest, OneReleasePassVisitsEveryLoaderWhileLoadersRemoveThemselves) {
    std::vector<Ref<GameObject>> idle;
    for (const char* key : {"Items/Coin.asset", "Items/Gem.asset", "Items/Star.asset"}) {
        GameObject* go = manager().Instantiate(key);
        manager().FreeGameObject(go);
        idle.emplace_back(go);
    }
    GameObject* kept = manager().Instantiate("Items/Gem.asset");  // reuses the idle Gem
    ASSERT_EQ(manager().pools.size(), 3u);

    // Coin and Star are idle and must both go, taking 3 pools to 1. A pass that lost its place
    // when a loader removed itself could skip one and leave 2.
    manager().ReleaseAll();
    ASSERT_EQ(manager().pools.size(), 1u);
    EXPECT_EQ(manager().pools.begin()->first, "Items/Gem.asset");
    EXPECT_TRUE(IsAlive(kept));
}

TEST_F(AssetManagerTest, IdlePoolsAreDisposedEvery600SecondsOfGameTime) {
    GameObject* coin = manager().Instantiate("Items/Coin.asset");
    manager().FreeGameObject(coin);
    Ref<GameObject> coinRef = coin;
    GameObject* gem = manager().Instantiate("Items/Gem.asset");

    // 599 seconds are 2396 frames, just short of the mark; the 1.5 seconds after it add 6 more and
    // end at 600.5. Only the coin's pool goes then, as the gem is still out.
    rt.AdvanceSeconds(599);
    EXPECT_EQ(manager().pools.size(), 2u);
    EXPECT_TRUE(coinRef);
    rt.AdvanceSeconds(1.5);
    EXPECT_EQ(manager().pools.size(), 1u);
    EXPECT_EQ(manager().pools.count("Items/Gem.asset"), 1u);
    EXPECT_FALSE(coinRef);

    manager().FreeGameObject(gem);
    // This runs to 1200.5 seconds, past the second mark at 1200, and the gem is idle by now.
    rt.AdvanceSeconds(600);
    EXPECT_TRUE(manager().pools.empty());
}

TEST_F(AssetManagerTest, ATemplateThatWillNotLoadIsReportedAndLeavesNoLoader) {
    test::LogCapture log;
    EXPECT_EQ(manager().Instantiate("Items/Nope.asset"), nullptr);
    EXPECT_TRUE(manager().pools.empty());
    // The text is matched exactly as it is logged, spelling and trailing spaces included.
    EXPECT_TRUE(log.Contains(LogType::Error,
                             "Load name = Items/Nope.asset tpye = " + TypeName<Prefab>() + " failed!  "));
}

TEST_F(AssetManagerTest, SingleAssetsAreCountedPerUserAndLeaveWithTheLastOne) {
    const std::string key = "sounds/click.wav";
    auto* first = manager().LoadAsset<ClipAsset>(key);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->clip);
    EXPECT_EQ(manager().assets.at(key)->referenceCount, 1);
    EXPECT_EQ(manager().LoadAsset<ClipAsset>(key), first);
    EXPECT_EQ(manager().assets.at(key)->referenceCount, 2);
    manager().FreeAsset(key);
    EXPECT_EQ(manager().assets.at(key)->referenceCount, 1);
    EXPECT_TRUE(db().IsLoaded(key));
    manager().FreeAsset(key);
    EXPECT_EQ(manager().assets.count(key), 0u);
    EXPECT_FALSE(db().IsLoaded(key)) << "no user left, so the database may drop it";
    manager().FreeAsset(key);  // an unknown key changes nothing
    EXPECT_TRUE(manager().assets.empty());
}

TEST_F(AssetManagerTest, AMissingSingleAssetIsListedWithNoUserUntilFreed) {
    EXPECT_EQ(manager().LoadAsset<ClipAsset>("sounds/none.wav"), nullptr);
    ASSERT_EQ(manager().assets.count("sounds/none.wav"), 1u);
    EXPECT_EQ(manager().assets.at("sounds/none.wav")->referenceCount, 0);
    // Freeing an entry whose count is already 0 still removes it.
    manager().FreeAsset("sounds/none.wav");
    EXPECT_TRUE(manager().assets.empty());
}

TEST_F(AssetManagerTest, LoadAssetsCountsOnlyAListWithAnAsset) {
    Common::VelmarObjectLoader found("sounds/click.wav"), missing("sounds/none.wav");
    auto list = found.LoadAssets<ClipAsset>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 1u);
    EXPECT_EQ(found.referenceCount, 1);
    EXPECT_FALSE(missing.LoadAssets<ClipAsset>());
    EXPECT_EQ(missing.referenceCount, 0);
}

TEST_F(AssetManagerTest, AsyncLoadsShareTheLoadUnderWayAndCallBackInALaterFrame) {
    BaseLoader loader("Items/Coin.asset");
    std::vector<GameObject*> got;
    loader.Load<Prefab>([&](Prefab* p) { got.push_back(p ? p->root() : nullptr); });
    loader.Load<Prefab>([&](Prefab* p) { got.push_back(p ? p->root() : nullptr); });
    EXPECT_TRUE(got.empty());
    // Already true while the load is under way, so it does not mean that the asset has arrived.
    EXPECT_TRUE(loader.isLoad);
    rt.RunFrames(1);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], got[1]);
    EXPECT_EQ(built["Items/Coin.asset"], 1);

    loader.Load<Prefab>([&](Prefab* p) { got.push_back(p ? p->root() : nullptr); });  // done: at once
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[2], got[0]);
    EXPECT_TRUE(db().IsLoaded("Items/Coin.asset"));
    loader.Release();
    EXPECT_FALSE(loader.isLoad);
    EXPECT_FALSE(db().IsLoaded("Items/Coin.asset"));
}

TEST_F(AssetManagerTest, AFailedAsyncLoadCallsBackWithNullAndReportsEvenWhenItsLoaderIsGone) {
    test::LogCapture log;
    bool called = false;
    // Starts as a non-null marker that is never dereferenced, so a null afterwards must have come
    // from the callback.
    Prefab* result = reinterpret_cast<Prefab*>(1);
    {
        // The loader dies at the end of this block, before the frame that answers. The callback's
        // variables live outside the block, so its references are still valid then.
        BaseLoader loader("Items/Nope.asset");
        loader.Load<Prefab>([&](Prefab* p) {
            called = true;
            result = p;
        });
    }
    rt.RunFrames(1);
    EXPECT_TRUE(called);
    EXPECT_EQ(result, nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "Load name = Items/Nope.asset tpye = "));
}

// The manager goes with its scene, the pool root it made is kept across loads: each later manager takes
// that root, and what the old pools held goes with them.
TEST_F(AssetManagerTest, EverySceneLoadKeepsTheOnePoolRootAndEmptiesIt) {
    SceneManager::Register("Level", [] {});
    Ref<Transform> first = manager().PoolRoot;
    for (int load = 1; load <= 3; ++load) {
        // Leaves one idle coin under the root. The count of 1 below holds on each round only if
        // the load before it emptied the root.
        ASSERT_TRUE(manager().FreeGameObject(manager().Instantiate("Items/Coin.asset")));
        ASSERT_EQ(first->childCount(), 1) << "load " << load;
        SceneManager::LoadScene("Level");
        rt.RunFrames(1);
        ASSERT_TRUE(first) << "load " << load;
        // Asking for the manager here brings in the new scene's one before the roots are counted,
        // so a second root of its own would show up.
        EXPECT_EQ(manager().PoolRoot.get(), first.get()) << "load " << load;
        int roots = 0;
        // Each comparison adds 1 or 0.
        for (Transform* root : rt.world().roots()) roots += root->gameObject()->name == "[Asset Pool]";
        EXPECT_EQ(roots, 1) << "load " << load;
        EXPECT_EQ(first->childCount(), 0) << "load " << load << ": an old pool's instance stayed";
    }
    // Scene registrations are static, so they are cleared here to keep Level out of later tests.
    SceneManager::Reset();
}

}  // namespace
