/*
 * Checks a pool that keeps a list of reusable objects under each text key. A request hands out an
 * inactive object from the key's list, or copies the template when all are busy; being active is
 * what marks an object as taken. The caller gives it back by deactivating it, directly or through
 * a delayed Recycle. Some effects need a frame to pass and others are immediate, so the tests step
 * the runtime by hand between call and check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MyCommon/GameObjectPool/GameObjectPool.h"
#include "engine/Engine.h"
#include "support/LogCapture.h"

using Common::GameObjectPool;
using namespace engine;

namespace {

// Records each hand-out into a shared journal under its label.
class Woken : public Behaviour, public Common::IInitAwake {
    ZORBEL_COMPONENT(Woken)
  public:
    Woken() = default;
    Woken(std::vector<std::string>* j, std::string l) : journal(j), label(std::move(l)) {}
    // The journal pointer is shared, so copies the pool makes of a template write into the same
    // vector as the template would. The vector is not owned and must outlive the objects.
    Woken(const Woken& o) : Behaviour(o), journal(o.journal), label(o.label) {}
    void InitAwake() override { journal->push_back(label); }
    std::vector<std::string>* journal = nullptr;
    std::string label;
};

class GameObjectPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        tpl = GameObject::CreatePrefab("Bullet");
        // The template stands somewhere other than where copies are requested, so a copy that
        // merely kept the template's position would be noticed.
        tpl->transform()->SetPosition({9, 9, 0});
    }
    GameObjectPool& pool() { return *GameObjectPool::Instance(); }
    // The key "bullet" and the template name "Bullet" differ in case, which shows whether a name
    // was built from the key or from the template.
    GameObject* Get(bool reversal = false) {
        return pool().GetGameObject("bullet", *tpl, {1, 2, 0}, 45, std::nullopt, reversal);
    }

    // It is a member so that it exists before SetUp makes the prefab. Each test gets a new fixture
    // and with it a new runtime.
    Runtime rt;
    GameObject* tpl = nullptr;
};

TEST_F(GameObjectPoolTest, TheFirstRequestMakesTheKeysGroupUnderTheRootAndACopyPlacedAndActive) {
    GameObject* a = Get();
    ASSERT_NE(a, nullptr);
    GameObject* root = pool().root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "GameObjectPool");
    Transform* group = a->transform()->parent();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->gameObject()->name, "bulletGameObjectPool");
    EXPECT_EQ(group->parent(), root->transform());
    EXPECT_EQ(a->name, "Bullet(Clone)");
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform()->position(), (Vector3{1, 2, 0}));
    EXPECT_FLOAT_EQ(a->transform()->angle(), 45);

    // The first object is still active, so this makes a second one. The given name replaces
    // "Bullet(Clone)", and the copy joins the same group.
    GameObject* named = pool().GetGameObject("bullet", *tpl, {}, 0, std::string("Shot"));
    EXPECT_EQ(named->name, "Shot");
    EXPECT_EQ(named->transform()->parent(), group);
    EXPECT_EQ(pool().GetGamePoolByKey("bullet")->size(), 2u);
    // Asking for an unknown key gives null and does not start a list.
    EXPECT_EQ(pool().GetGamePoolByKey("never"), nullptr);
}

TEST_F(GameObjectPoolTest, BusyObjectsMakeTheListGrowAndTheSearchDirectionPicksTheFreeOne) {
    GameObject* first = Get();
    GameObject* second = Get();
    GameObject* third = Get();
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    first->SetActive(false);
    third->SetActive(false);
    // The list is first, second, third with the outer two free. Searching from the end finds
    // third; from the front, first.
    EXPECT_EQ(Get(/*reversal=*/true), third);
    // Being handed out made it active again, so it must be freed once more for the next search to
    // have a choice.
    third->SetActive(false);
    EXPECT_EQ(Get(/*reversal=*/false), first);
    EXPECT_EQ(pool().GetGamePoolByKey("bullet")->size(), 3u);
}

TEST_F(GameObjectPoolTest, RecycleDeactivatesInALaterFrameOrAfterItsDelay) {
    GameObject* a = Get();
    pool().Recycle(a);
    EXPECT_TRUE(a->activeSelf()) << "not at once";
    // While a waits for its frame it still counts as taken, so the list grows instead of reusing
    // it.
    GameObject* b = Get();
    EXPECT_NE(b, a) << "still busy until the next frame";
    rt.RunFrames(1);
    EXPECT_FALSE(a->activeSelf());

    pool().Recycle(b, 0.5f);
    // 0.45 s is short of the 0.5 s delay; the next step brings the total to 0.55 s.
    rt.AdvanceSeconds(0.45);
    EXPECT_TRUE(b->activeSelf());
    rt.AdvanceSeconds(0.1);
    EXPECT_FALSE(b->activeSelf());

    // An object no pool made is simply deactivated.
    GameObject* loose = GameObject::Create("Loose");
    pool().Recycle(loose);
    rt.RunFrames(1);
    EXPECT_FALSE(loose->activeSelf());
}

TEST_F(GameObjectPoolTest, EveryHandOutActivatesAndTellsTheObjectsOwnComponentsInOrder) {
    std::vector<std::string> journal;
    tpl->AddComponent<Woken>(&journal, "first");
    tpl->AddComponent<Woken>(&journal, "second");
    GameObject* child = GameObject::Create("Child");
    child->AddComponent<Woken>(&journal, "child");
    child->transform()->SetParent(tpl->transform());
    // With the template inactive, a copy can only end up active if the hand-out activates it.
    tpl->SetActive(false);

    GameObject* a = Get();
    EXPECT_TRUE(a->activeSelf());
    // The child's component is missing from the journal: only components on the object itself are
    // told, in the order they were added.
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
    a->SetActive(false);
    journal.clear();
    // The only object in the list is free, so it is reused, and its components are told again as
    // on the first hand-out.
    EXPECT_EQ(Get(), a);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second"}));
}

TEST_F(GameObjectPoolTest, AClearedKeyStartsOverWithANewListAndGroup) {
    GameObject* a = Get();
    // A Ref turns false once its object is destroyed, so it can still be tested when the raw
    // pointer may no longer be used.
    Ref<GameObject> oldA = a;
    Ref<Transform> oldGroup = a->transform()->parent();
    pool().ClearGameObjectPool("bullet");
    // The key is gone at once; the objects and their group are checked only after a frame.
    EXPECT_EQ(pool().GetGamePoolByKey("bullet"), nullptr);
    rt.RunFrames(1);
    EXPECT_FALSE(oldA);
    EXPECT_FALSE(oldGroup);

    GameObject* b = Get();
    EXPECT_EQ(pool().GetGamePoolByKey("bullet")->size(), 1u);
    ASSERT_NE(b->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent()->gameObject()->name, "bulletGameObjectPool");

    pool().GetGameObject("other", *tpl, {}, 0);
    pool().ClearAllGameObjectPool();
    EXPECT_EQ(pool().GetGamePoolByKey("bullet"), nullptr);
    EXPECT_EQ(pool().GetGamePoolByKey("other"), nullptr);
}

TEST_F(GameObjectPoolTest, DestroyByIndexOrObjectRemovesAtOnceAndLaterEntriesMoveUp) {
    GameObject* a = Get();
    GameObject* b = Get();
    GameObject* c = Get();
    Ref<GameObject> ra = a, rb = b;
    // Taking index 1 out of a, b, c leaves a, c, so c moves from index 2 to 1. Removing a then
    // moves it to 0. Stored indices are therefore stale after a removal.
    pool().DestroyByIndex("bullet", 1);
    EXPECT_FALSE(rb) << "destroyed at once";
    const auto* list = pool().GetGamePoolByKey("bullet");
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].get(), c);
    pool().DestroyByGameObject("bullet", a);
    EXPECT_FALSE(ra);
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].get(), c);
}

TEST_F(GameObjectPoolTest, BadKeysIndicesAndObjectsAreReportedAndDestroyNothing) {
    GameObject* a = Get();
    GameObject* stranger = GameObject::Create("Stranger");
    // Capture starts after the set-up so that only the six bad calls below are counted: three with
    // an unknown key, two with an index outside a one-entry list, and one with a foreign object.
    test::LogCapture log;
    pool().ClearGameObjectPool("never");
    pool().DestroyByIndex("never", 0);
    // The object does exist, but under another key, and must survive being named here.
    pool().DestroyByGameObject("never", a);
    pool().DestroyByIndex("bullet", 1);
    pool().DestroyByIndex("bullet", -1);
    pool().DestroyByGameObject("bullet", stranger);
    EXPECT_EQ(log.Count(LogType::Error), 6);
    // A frame runs first so that a delayed destruction would show too.
    rt.RunFrames(1);
    EXPECT_TRUE(IsAlive(a));
    EXPECT_TRUE(IsAlive(stranger));
    EXPECT_EQ(pool().GetGamePoolByKey("bullet")->size(), 1u);
}

}  // namespace
