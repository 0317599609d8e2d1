/*
 * Checks one table of member pointers in its two jobs: copying a component's fields, and pointing
 * its references into the new tree after a clone. The copy constructor takes the listed fields
 * over first, references included, and OnCloned then swaps those that lie inside the cloned tree.
 * Fields outside the table keep their defaults. The last test walks such a table directly to pin
 * its order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/FieldTable.h"

using namespace engine;

namespace {

// A component whose copy takes a name, a count, a shared asset, one reference and a list of them; the
// frame counter is its own state and stays out of the table.
class Wired : public Behaviour {
    ZORBEL_COMPONENT(Wired)
  public:
    // Copy and Remap both work from this one list, so a new field is carried over only once it is
    // named here, and the expected size of 5 below changes with it.
    static constexpr auto CopiedFields() {
        return Fields(&Wired::label, &Wired::count, &Wired::asset, &Wired::target, &Wired::targets);
    }
    Wired() = default;
    // Being written by hand, this constructor copies no member by itself: one missing from the
    // table gets its default initializer, so frames is 0 in a copy of a component that had 9.
    Wired(const Wired& o) : Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const CloneMap& map) override { CopiedFields().Remap(*this, map); }

    std::string label;
    int count = 0;
    std::shared_ptr<int> asset;
    Ref<GameObject> target;
    std::vector<Ref<Transform>> targets;
    int frames = 0;
};

class FieldTables : public ::testing::Test {
  protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    Runtime rt;
};

TEST_F(FieldTables, ACopyTakesEveryListedFieldAndLeavesTheRest) {
    GameObject* root = GameObject::Create("Root");
    auto* w = root->AddComponent<Wired>();
    w->label = "a";
    w->count = 7;
    w->asset = std::make_shared<int>(3);
    w->frames = 9;
    Wired copy(*w);
    EXPECT_EQ(copy.label, "a");
    EXPECT_EQ(copy.count, 7);
    EXPECT_EQ(copy.asset, w->asset);
    EXPECT_EQ(copy.frames, 0);
    EXPECT_EQ(Wired::CopiedFields().size(), 5u);
    DestroyImmediate(root);
}

TEST_F(FieldTables, AnInstantiatedCopyPointsIntoItsOwnTreeAndKeepsOutsideReferences) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetParent(root->transform(), false);
    auto* w = root->AddComponent<Wired>();
    w->target = child;
    // One reference goes inside the tree being cloned and one outside it, so a remap that changed
    // both, or neither, would fail.
    w->targets = {child->transform(), outside->transform()};

    Wired* copy = Instantiate(*w);
    ASSERT_NE(copy, nullptr);
    GameObject* copiedChild = copy->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(copy->target.get(), copiedChild);
    ASSERT_EQ(copy->targets.size(), 2u);
    EXPECT_EQ(copy->targets[0].get(), copiedChild->transform());
    EXPECT_EQ(copy->targets[1].get(), outside->transform());
    EXPECT_EQ(w->target.get(), child);  // the template is left as it was
    DestroyImmediate(copy->gameObject());
    DestroyImmediate(root);
    DestroyImmediate(outside);
}

TEST_F(FieldTables, ForEachVisitsTheMembersInTheListedOrder) {
    constexpr auto table = Fields(&Wired::count, &Wired::label);
    Wired w;
    w.count = 1;
    w.label = "x";
    std::vector<std::string> seen;
    table.ForEach([&](auto member) {
        // The choice must be made at compile time: the lambda is instantiated once per member
        // type, and std::to_string has no overload for the string member.
        if constexpr (std::is_same_v<decltype(member), int Wired::*>)
            seen.push_back(std::to_string(w.*member));
        else
            seen.push_back(w.*member);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "x"}));
}

}  // namespace
