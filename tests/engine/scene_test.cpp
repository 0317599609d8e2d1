/*
 * Checks scene loading by name: the order in which objects wake, what a load removes or keeps,
 * deferred loads, unknown names and a load made in the middle of a frame. The fixture registers
 * two builders that write into a shared journal, and the probes they attach add their own
 * callbacks to it, so comparing the journal with a list proves the order of events. Tests load a
 * scene, run frames where the work is deferred, and then read the journal or look objects up by
 * name.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "support/Journal.h"
#include "support/LogCapture.h"

using namespace engine;
using test::Journal;
using test::JournalProbe;

namespace {

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        // root a with children a1 (and its child a11) and a2, then root b; each with a probe.
        SceneManager::Register("Board", [this] {
            auto make = [this](const char* name, GameObject* parent) {
                auto* go = GameObject::Create(name);
                if (parent) go->transform()->SetParent(parent->transform());
                go->AddComponent<JournalProbe>(&journal, name);
                return go;
            };
            auto* a = make("a", nullptr);
            auto* a1 = make("a1", a);
            make("a11", a1);
            make("a2", a);
            make("b", nullptr);
            // Written as the builder's last act, so a wake-up that came before the build was
            // complete would show up ahead of it in the journal.
            journal.push_back("built");
        });
        SceneManager::Register("Empty", [this] { journal.push_back("built empty"); });
    }
    // Declared before the runtime, so it is destroyed after it: the probes hold a pointer to the
    // journal and must not outlive it.
    Journal journal;
    Runtime rt;
};

TEST_F(Scenes, ObjectsWakeInHierarchyOrderOnceTheBuildIsComplete) {
    ASSERT_TRUE(SceneManager::LoadScene("Board"));
    // The order is depth first: a, its child a1, the grandchild a11, then a2 and the next root b.
    // OnEnable follows each object's own Awake instead of waiting for the other objects.
    EXPECT_EQ(journal, (Journal{"built", "a:Awake", "a:OnEnable", "a1:Awake", "a1:OnEnable", "a11:Awake",
                                "a11:OnEnable", "a2:Awake", "a2:OnEnable", "b:Awake", "b:OnEnable"}));
    EXPECT_EQ(SceneManager::activeSceneName(), "Board");
}

TEST_F(Scenes, ALoadReplacesTheSceneButKeepsObjectsMarkedToSurvive) {
    SceneManager::LoadScene("Board");
    DontDestroyOnLoad(GameObject::Find("a11"));  // marks its whole root
    // Held as a Ref because the load destroys b, and the test then asks the reference itself
    // whether its object is gone.
    Ref<GameObject> b = GameObject::Find("b");
    journal.clear();
    ASSERT_TRUE(SceneManager::LoadScene("Empty"));
    EXPECT_FALSE(b);
    EXPECT_NE(GameObject::Find("a"), nullptr);
    EXPECT_NE(GameObject::Find("a11"), nullptr);
    // The old object goes before the new builder runs. No entry comes from a or its children, so
    // surviving a load neither disables objects nor wakes them again.
    EXPECT_EQ(journal, (Journal{"b:OnDisable", "b:OnDestroy", "built empty"}));
    EXPECT_EQ(SceneManager::activeSceneName(), "Empty");
}

TEST_F(Scenes, AnAsynchronousLoadBuildsInTheNextFrameAndReportsCompletion) {
    auto op = SceneManager::LoadSceneAsync("Board");
    ASSERT_NE(op, nullptr);
    bool completed = false;
    op->OnCompleted([&](AsyncOperation& o) { completed = o.isDone(); });
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(journal.empty());
    rt.RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_EQ(journal.front(), "built");
}

TEST_F(Scenes, AnUnknownSceneIsReportedAndChangesNothing) {
    test::LogCapture log;
    SceneManager::LoadScene("Board");
    EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
    // An unknown name gives no operation at all, so a caller has to test for null before adding a
    // completion callback.
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_NE(GameObject::Find("b"), nullptr);
    EXPECT_EQ(SceneManager::activeSceneName(), "Board");
    EXPECT_TRUE(log.Contains(LogType::Error, "Scene 'Nowhere' couldn't be loaded because it is not registered"));
}

// Looks up another object of the scene from its wake-up.
class Finder : public Behaviour {
    ZORBEL_COMPONENT(Finder)
public:
    bool found = false;
    void Awake() override { found = GameObject::Find("later") != nullptr; }
};

TEST_F(Scenes, AWakingObjectSeesTheWholeBuiltScene) {
    Finder* finder = nullptr;
    SceneManager::Register("Lookup", [&] {
        // Created before "later", so an Awake run at AddComponent would find nothing; it succeeds
        // because waking waits for the builder to return.
        finder = GameObject::Create("first")->AddComponent<Finder>();
        GameObject::Create("later");
    });
    SceneManager::LoadScene("Lookup");
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->found);
}

}  // namespace

namespace {

// Loads a scene from inside its own Update, once, as a button handler would.
class Loader : public Behaviour {
    ZORBEL_COMPONENT(Loader)
public:
    bool done = false;
    void Update() override {
        if (done) return;
        // Set before the load, since the loader survives it and would otherwise load again in
        // every later frame.
        done = true;
        SceneManager::LoadScene("Board");
    }
};

class UpdateCounter : public Behaviour {
    ZORBEL_COMPONENT(UpdateCounter)
public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(Scenes, ALoadFromInsideUpdateLetsTheKeptObjectsFinishTheFrame) {
    // Objects of the old scene, updated before the loader, so the load shifts everything after them.
    for (int i = 0; i < 3; ++i) GameObject::Create("old")->AddComponent<UpdateCounter>();
    auto* loader = GameObject::Create("loader")->AddComponent<Loader>();
    DontDestroyOnLoad(loader->gameObject());
    auto* kept = GameObject::Create("kept")->AddComponent<UpdateCounter>();
    DontDestroyOnLoad(kept->gameObject());
    rt.RunFrames(3);
    // One update in each of three frames. Had the load, by removing the three objects in front,
    // made the loop skip this one, the count would be 2.
    EXPECT_EQ(kept->updates, 3);
    EXPECT_NE(GameObject::Find("b"), nullptr);
}

}  // namespace
