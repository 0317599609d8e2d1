#include <gtest/gtest.h>

#include <string_view>

#include "MyCommon/MonoSingleton.h"
#include "engine/Engine.h"

using namespace engine;

// Managers of these tests only: the quit flag of a manager class is never cleared, so each quit test
// has classes of its own.
namespace Fixture {

// Self is the final manager class, passed on so that each manager gets a MonoSingleton base, and
// so an instance, of its own.
template <class Self>
class CountingManager : public Common::MonoSingleton<Self> {
public:
    int inits = 0;
    void Init() override { ++inits; }
};

// FullName matters to the tests: a manager made by Instance sits on an object named after it plus
// "Script", for example Fixture.CreatedManagerScript. The closing semicolon comes from the place
// of use.
#define FIXTURE_MANAGER(Name)                                              \
    class Name : public CountingManager<Name> {                            \
        ZORBEL_COMPONENT(Name)                                             \
    public:                                                                \
        static std::string_view FullName() { return "Fixture." #Name; }    \
    }

FIXTURE_MANAGER(CreatedManager);
FIXTURE_MANAGER(SecondManager);
FIXTURE_MANAGER(PlacedManager);
FIXTURE_MANAGER(TwinManager);
FIXTURE_MANAGER(BuildManager);
FIXTURE_MANAGER(ReplacedManager);
FIXTURE_MANAGER(LateManager);
FIXTURE_MANAGER(ClearedManager);
FIXTURE_MANAGER(QuitLiveManager);
FIXTURE_MANAGER(QuitAbsentManager);
FIXTURE_MANAGER(QuitDestroyedManager);
FIXTURE_MANAGER(QuitOtherManager);

// Its own wake-up handler replaces the base's, so it registers only through Instance.
class OwnWakeManager : public Common::MonoSingleton<OwnWakeManager> {
    ZORBEL_COMPONENT(OwnWakeManager)
public:
    static std::string_view FullName() { return "Fixture.OwnWakeManager"; }
    // Counts the wake-ups of this object; it stands in for inits, which this class does not have.
    int ownWakes = 0;

protected:
    // The base handler is not called, so waking does not make this object the instance.
    void Awake() override { ++ownWakes; }
};

// Asks for a manager while its scene is being destroyed, as teardown code does.
class AsksWhenDestroyed : public Behaviour {
    ZORBEL_COMPONENT(AsksWhenDestroyed)
public:
    static inline int asked = 0;
    static inline ClearedManager* answer = nullptr;

protected:
    void OnDestroy() override {
        ++asked;
        answer = ClearedManager::Instance();
    }
};

}  // namespace Fixture

using namespace Fixture;

namespace {

class MonoSingletonTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    int CountNamed(std::string_view name) {
        int n = 0;
        rt.world().Walk(true, [&](GameObject* go) {
            n += go->name == name;
            return true;
        });
        return n;
    }
    Runtime rt;
};

TEST_F(MonoSingletonTest, FirstAccessCreatesTheManagerUnderOneSharedRoot) {
    // Nothing is in the scene yet, so this access creates object, component and root together.
    CreatedManager* m = CreatedManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject()->name, "Fixture.CreatedManagerScript");
    EXPECT_EQ(m->inits, 1);
    EXPECT_EQ(CreatedManager::Instance(), m);
    EXPECT_EQ(m->inits, 1);
    SecondManager* s = SecondManager::Instance();
    ASSERT_NE(s, nullptr);
    Transform* root = m->transform()->parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject()->name, "ManagerRoot_MonoSingleton");
    EXPECT_EQ(root->parent(), nullptr);
    // The second manager joins the root made for the first instead of getting another.
    EXPECT_EQ(s->transform()->parent(), root);
    EXPECT_EQ(CountNamed("ManagerRoot_MonoSingleton"), 1);
}

TEST_F(MonoSingletonTest, AnExistingRootObjectIsReusedAndTheManagerKeepsItsWorldPlace) {
    auto* root = GameObject::Create("ManagerRoot_MonoSingleton");
    // Away from the origin, so that a manager placed relative to its parent would land at 5, 5 and
    // be noticed.
    root->transform()->SetPosition({5, 5, 0});
    CreatedManager* m = CreatedManager::Instance();
    EXPECT_EQ(m->transform()->parent(), root->transform());
    // The world position is still the origin, so putting the manager under the root keeps its
    // place in the world.
    EXPECT_EQ(m->transform()->position(), (Vector3{0, 0, 0}));
    EXPECT_EQ(CountNamed("ManagerRoot_MonoSingleton"), 1);
}

TEST_F(MonoSingletonTest, ASceneInstanceReachedBeforeItWakesIsAdoptedAndSetUpOnce) {
    // Filled in by the scene builder through reference captures and compared after the load.
    PlacedManager* placed = nullptr;
    PlacedManager* reached = nullptr;
    SceneManager::Register("Managers", [&] {
        // While a scene is being built, adding a component does not wake it yet, which opens the
        // gap this test needs.
        placed = GameObject::Create("placed")->AddComponent<PlacedManager>();
        // Another manager's set-up during the build reaches it before its own wake-up.
        reached = PlacedManager::Instance();
        EXPECT_FALSE(placed->isAwake());
        EXPECT_EQ(placed->inits, 1);
    });
    // No frame is run afterwards: the build and the wake-ups are both finished when the load
    // returns.
    SceneManager::LoadScene("Managers");
    EXPECT_EQ(reached, placed);
    EXPECT_TRUE(placed->isAwake());
    EXPECT_EQ(placed->inits, 1);  // its wake-up found it registered
    EXPECT_EQ(CountNamed("Fixture.PlacedManagerScript"), 0);
}

TEST_F(MonoSingletonTest, AManagerCreatedDuringASceneBuildIsSetUpOnce) {
    BuildManager* made = nullptr;
    // Here the manager is created inside the build, so its set-up through Instance is followed by
    // a wake-up that must not run Init again.
    SceneManager::Register("Build", [&] { made = BuildManager::Instance(); });
    SceneManager::LoadScene("Build");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->inits, 1);
    EXPECT_EQ(BuildManager::Instance(), made);
}

TEST_F(MonoSingletonTest, TheFirstToWakeIsTheInstanceAndADuplicateIsLeftAlone) {
    // Outside a scene build the wake-up comes with AddComponent, so creation order decides which
    // twin registers.
    auto* first = GameObject::Create("first")->AddComponent<TwinManager>();
    auto* second = GameObject::Create("second")->AddComponent<TwinManager>();
    EXPECT_EQ(TwinManager::Instance(), first);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(second->inits, 0);
    rt.RunFrames(1);
    EXPECT_TRUE(Ref<TwinManager>(second));  // neither destroyed nor set up
    EXPECT_EQ(second->inits, 0);

    // Once the instance is gone, the next access adopts the remaining one.
    Destroy(first->gameObject());
    EXPECT_EQ(TwinManager::Instance(), first);  // destroyed objects answer until the end of the frame
    rt.RunFrames(1);
    EXPECT_EQ(TwinManager::Instance(), second);
    // Init runs on the former duplicate only now, when it becomes the instance.
    EXPECT_EQ(second->inits, 1);
}

TEST_F(MonoSingletonTest, ADestroyedCreatedManagerIsMadeAnewOnTheNextAccess) {
    CreatedManager* m = CreatedManager::Instance();
    // Kept to prove the old manager is really gone, since a new one could reuse its address.
    Ref<CreatedManager> old = m;
    Destroy(m->gameObject());
    rt.RunFrames(1);
    ASSERT_FALSE(old);
    CreatedManager* again = CreatedManager::Instance();
    ASSERT_NE(again, nullptr);
    // A count of 1 belongs to the new object, which starts from 0 and is set up once.
    EXPECT_EQ(again->inits, 1);
    EXPECT_EQ(CountNamed("Fixture.CreatedManagerScript"), 1);
}

TEST_F(MonoSingletonTest, ASceneOwnManagerReplacesOneMadeOnFirstAccess) {
    // Reached during the build before the scene's own manager was there.
    ReplacedManager* made = nullptr;
    ReplacedManager* placed = nullptr;
    SceneManager::Register("Replaced", [&] {
        made = ReplacedManager::Instance();
        placed = GameObject::Create("placed")->AddComponent<ReplacedManager>();
    });
    SceneManager::LoadScene("Replaced");
    ASSERT_NE(made, nullptr);
    ASSERT_NE(placed, made);
    Ref<ReplacedManager> stray = made;
    EXPECT_EQ(ReplacedManager::Instance(), placed);
    EXPECT_EQ(placed->inits, 1);
    rt.RunFrames(1);
    EXPECT_FALSE(stray) << "the made one is not left running beside the scene's own";
    EXPECT_EQ(ReplacedManager::Instance(), placed);
    EXPECT_EQ(placed->inits, 1);

    // Reached at run time, then a manager of the class is placed.
    LateManager* early = LateManager::Instance();
    Ref<LateManager> earlyRef = early;
    auto* late = GameObject::Create("late")->AddComponent<LateManager>();
    EXPECT_EQ(LateManager::Instance(), late);
    EXPECT_EQ(late->inits, 1);
    rt.RunFrames(1);
    EXPECT_FALSE(earlyRef);

    // A placed instance is never replaced: a second one stays a duplicate.
    auto* twin = GameObject::Create("twin")->AddComponent<LateManager>();
    EXPECT_EQ(LateManager::Instance(), late);
    EXPECT_EQ(twin->inits, 0);
}

TEST_F(MonoSingletonTest, NothingIsMadeWhileTheSceneIsDestroyed) {
    SceneManager::Register("Asking", [] { GameObject::Create("asker")->AddComponent<AsksWhenDestroyed>(); });
    SceneManager::Register("Next", [] {});
    SceneManager::LoadScene("Asking");
    AsksWhenDestroyed::asked = 0;
    SceneManager::LoadScene("Next");
    EXPECT_EQ(AsksWhenDestroyed::asked, 1);
    EXPECT_EQ(AsksWhenDestroyed::answer, nullptr);
    rt.RunFrames(1);
    EXPECT_EQ(CountNamed("Fixture.ClearedManagerScript"), 0) << "a manager made then outlives the load";
    EXPECT_EQ(CountNamed("ManagerRoot_MonoSingleton"), 0);
    // Once the scene stands, the first access makes it as before.
    ClearedManager* made = ClearedManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->inits, 1);
}

TEST_F(MonoSingletonTest, AManagerWithItsOwnWakeUpRegistersOnlyThroughInstance) {
    auto* placed = GameObject::Create("audio")->AddComponent<OwnWakeManager>();
    // It woke, but its own handler registered nothing, so the access below has to search the
    // scene.
    EXPECT_EQ(placed->ownWakes, 1);
    rt.RunFrames(1);
    EXPECT_EQ(OwnWakeManager::Instance(), placed);  // found in the scene, not created
    EXPECT_EQ(CountNamed("Fixture.OwnWakeManagerScript"), 0);
    EXPECT_EQ(OwnWakeManager::Instance(), placed);

    // With the placed one gone the search finds nothing, and Instance falls back to creating a
    // manager.
    Destroy(placed->gameObject());
    rt.RunFrames(1);
    OwnWakeManager* made = OwnWakeManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name, "Fixture.OwnWakeManagerScript");
    EXPECT_EQ(made->ownWakes, 1);
    EXPECT_EQ(OwnWakeManager::Instance(), made);
}

TEST_F(MonoSingletonTest, AfterTheQuitNotificationOnlyALiveRegisteredInstanceIsReturned) {
    // Both managers are created before the quit, so they are registered and hear the notification.
    QuitLiveManager* live = QuitLiveManager::Instance();
    QuitDestroyedManager* doomed = QuitDestroyedManager::Instance();
    ASSERT_NE(live, nullptr);
    ASSERT_NE(doomed, nullptr);
    rt.Quit();
    EXPECT_EQ(QuitLiveManager::Instance(), live);
    // Destroyed at once, so the next line does not depend on another frame running after the quit.
    DestroyImmediate(doomed->gameObject());
    EXPECT_EQ(QuitDestroyedManager::Instance(), nullptr);
    EXPECT_EQ(CountNamed("Fixture.QuitDestroyedManagerScript"), 0);  // nothing is made anew

    // A class that never heard the notification (no instance of it existed) makes nothing either:
    // the program is quitting, and teardown code must not create managers.
    auto* unregistered = GameObject::Create("placed")->AddComponent<QuitOtherManager>();
    DestroyImmediate(unregistered->gameObject());
    EXPECT_EQ(QuitAbsentManager::Instance(), nullptr);
    EXPECT_EQ(CountNamed("Fixture.QuitAbsentManagerScript"), 0);
}

TEST_F(MonoSingletonTest, AfterQuitAPlacedButUnregisteredManagerIsNotSearchedFor) {
    // The order is the point: the same placed manager is found by a search in the earlier test,
    // but after the quit Instance returns null without looking for it.
    rt.Quit();
    GameObject::Create("placed")->AddComponent<OwnWakeManager>();  // its own wake-up registers nothing
    EXPECT_EQ(OwnWakeManager::Instance(), nullptr);
}

}  // namespace
