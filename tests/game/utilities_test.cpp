/*
 * Exercises the game's small shared helpers: layer names, layers set on an object tree, event ids,
 * table searches and walks, platform names and the manager singletons. Layer names are set through
 * static calls that belong to no fixture, so a test that names a layer takes the name away again
 * before it ends. Tests that create game objects hold a Runtime for as long as they use them.
 * Where a helper refuses its input, a LogCapture counts the errors it reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MyCommon/Attribute/EnumMultipleAttribute.h"
#include "MyCommon/Attribute/TagAttribute.h"
#include "MyCommon/CommonEventDefine.h"
#include "MyCommon/CommonUtilities.h"
#include "MyCommon/ConfigSOManager.h"
#include "MyCommon/Device/GameDevice.h"
#include "MyCommon/Device/OSDef.h"
#include "MyCommon/GameDataMagener.h"
#include "engine/Engine.h"
#include "engine/core/LayerMask.h"
#include "support/LogCapture.h"

using namespace engine;
using Common::CommonUtilities;

namespace {

TEST(LayerTable, KnowsTheEngineLayersAndTakesNamesForTheOthers) {
    Debug::SetConsoleEcho(false);
    const std::pair<const char*, int> builtIn[] = {
        {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5}};
    for (auto [name, layer] : builtIn) {
        EXPECT_EQ(LayerMask::NameToLayer(name), layer) << name;
        EXPECT_EQ(LayerMask::LayerToName(layer), name);
    }
    // A name that no layer carries gives -1. The same lookup is repeated after the name is set and
    // again after it is cleared.
    EXPECT_EQ(LayerMask::NameToLayer("Coins"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers are not found by an empty name
    // Layer 3 is within range but has no name, while 32 and -1 lie outside the range. All three
    // give an empty name, so a caller cannot tell these cases apart by the result.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");

    test::LogCapture log;
    ASSERT_TRUE(LayerMask::SetLayerName(9, "Coins"));
    EXPECT_EQ(LayerMask::NameToLayer("Coins"), 9);
    // A built-in layer cannot be renamed and 32 is past the last layer. Each refusal logs one
    // error, which makes the two counted below.
    EXPECT_FALSE(LayerMask::SetLayerName(4, "Lava"));
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Beyond"));
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    EXPECT_EQ(log.Count(LogType::Error), 2);
    // An empty name frees the slot, so "Coins" does not stay behind for later tests in the
    // process.
    ASSERT_TRUE(LayerMask::SetLayerName(9, ""));
    EXPECT_EQ(LayerMask::NameToLayer("Coins"), -1);
}

// Builds root with the children child and second, and grandchild under child. Everything sits on
// layer 0 until a test changes it.
class SetLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetConsoleEcho(false);
        root = GameObject::Create("root");
        auto* child = GameObject::Create("child");
        auto* grandchild = GameObject::Create("grandchild");
        auto* second = GameObject::Create("second");
        child->transform()->SetParent(root->transform());
        grandchild->transform()->SetParent(child->transform());
        second->transform()->SetParent(root->transform());
        grandchild->SetActive(false);  // inactive objects are set too
        all = {root, child, grandchild, second};
    }
    // The layers come in the order of `all`: root, child, grandchild, second. The expected lists
    // below must follow that order.
    std::vector<int> Layers() const {
        std::vector<int> out;
        for (auto* g : all) out.push_back(g->layer);
        return out;
    }
    // As a member, the runtime exists before SetUp creates the first object and lasts until the
    // test body is done.
    Runtime rt;
    GameObject* root = nullptr;
    std::vector<GameObject*> all;
};

TEST_F(SetLayerTest, SetsTheTargetOnlyOrItsWholeSubtree) {
    CommonUtilities::SetLayer(root, "Water", false);
    EXPECT_EQ(Layers(), (std::vector<int>{4, 0, 0, 0}));
    CommonUtilities::SetLayer(root, "UI", true);
    EXPECT_EQ(Layers(), (std::vector<int>{5, 5, 5, 5}));
    ASSERT_TRUE(LayerMask::SetLayerName(12, "Board"));
    // Starting at child, the call reaches child and grandchild. The parent root and the sibling
    // second keep 5 from the step before.
    CommonUtilities::SetLayer(all[1], "Board", true);
    EXPECT_EQ(Layers(), (std::vector<int>{5, 12, 12, 5}));
    LayerMask::SetLayerName(12, "");
}

TEST_F(SetLayerTest, AnUnknownLayerNameIsAnErrorAndChangesNothing) {
    test::LogCapture log;
    CommonUtilities::SetLayer(root, "Boats", true);
    EXPECT_EQ(Layers(), (std::vector<int>{0, 0, 0, 0}));
    // One error for the whole call, not one for each of the four objects. It is an ASSERT because
    // the next lines index the first entry.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].type, LogType::Error);
    EXPECT_EQ(log.lines()[0].text, "Layer not found: Boats");
}

TEST(CommonUtilitiesTest, EventIdsCountUpByOne) {
    std::string a = CommonUtilities::GetEventString();
    std::string b = CommonUtilities::GetEventString();
    // The starting number is left open, since ids may have been taken earlier in the process. If
    // the first is "7", the second must be "8".
    int first = std::stoi(a);
    EXPECT_GE(first, 1);
    // stoi would also accept "007" or "7x" as 7. Writing the number back as text and comparing
    // rules such forms out.
    EXPECT_EQ(a, std::to_string(first));  // plain decimal text
    EXPECT_EQ(b, std::to_string(first + 1));
}

struct Cell {
    int value;
};

TEST(CommonUtilitiesTest, IsContainLooksForTheVeryObjectNotAnEqualOne) {
    // twin holds the same value as c but has its own address, so a search that compared values
    // would wrongly find it.
    Cell a{1}, b{2}, c{3}, twin{3};
    std::vector<std::vector<Cell*>> table{{&a, nullptr}, {&b, &c}};
    EXPECT_TRUE(Common::IsContain(table, &c));
    EXPECT_TRUE(Common::IsContain(table, &a));
    EXPECT_FALSE(Common::IsContain(table, &twin));
    // A table without rows and a table of empty rows both answer false.
    EXPECT_FALSE(Common::IsContain(std::vector<std::vector<Cell*>>{}, &a));
    EXPECT_FALSE(Common::IsContain(std::vector<std::vector<Cell*>>{{}, {}}, &a));
}

TEST(CommonUtilitiesTest, TraverseVisitsPresentCellsRowByRow) {
    std::vector<int> seen;
    CommonUtilities::TraverseTwoDimension(std::vector<std::vector<int>>{{1, 0, 2}, {}, {3}},
                                          [&](const int& v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 2, 3}));  // a plain value is always present, 0 too

    Cell a{1}, b{2};
    std::vector<int> cells;
    // Null cells are skipped before the action is called, which is why the lambda can dereference
    // p without a check. The shared_ptr table below relies on the same rule.
    CommonUtilities::TraverseTwoDimension(std::vector<std::vector<Cell*>>{{nullptr, &a}, {&b, nullptr}},
                                          [&](Cell* const& p) { cells.push_back(p->value); });
    EXPECT_EQ(cells, (std::vector<int>{1, 2}));

    auto shared = std::make_shared<Cell>(Cell{7});
    int sum = 0;
    CommonUtilities::TraverseTwoDimension(std::vector<std::vector<std::shared_ptr<Cell>>>{{nullptr, shared}},
                                          [&](const std::shared_ptr<Cell>& p) { sum += p->value; });
    EXPECT_EQ(sum, 7);

    CommonUtilities::TraverseTwoDimension(std::vector<std::vector<int>>{{1}}, nullptr);  // no action, no call
    EXPECT_EQ(CommonUtilities::Taptap_Symbol, "Taptap");
}

TEST(OSDefTest, TheGameRunsAsItsPhoneBuild) {
    EXPECT_EQ(Common::OSDef::RunOS, "Android");
    EXPECT_EQ(Common::OSDef::RunOS, Common::OSDef::Android);
    // names[3] needs no check of its own below, because the two lines above already tie Android to
    // its text.
    const std::string_view names[] = {Common::OSDef::Win32, Common::OSDef::Mac, Common::OSDef::WebPlayer,
                                      Common::OSDef::Android, Common::OSDef::IOS};
    EXPECT_EQ(names[0], "Win32");
    EXPECT_EQ(names[1], "Mac");
    EXPECT_EQ(names[2], "WebPlayer");
    EXPECT_EQ(names[4], "IOS");
    EXPECT_FALSE(Common::OSDef::isEditor);
    EXPECT_EQ(Common::OSDef::is64Cpu, sizeof(void*) == 8);
}

TEST(EmptyFrameworkClasses, TheManagersAreMadeUnderTheirFullNames) {
    Debug::SetConsoleEcho(false);
    Runtime rt;
    auto* config = Common::ConfigSOManager::Instance();
    auto* data = Common::GameDataMagener::Instance();
    ASSERT_NE(config, nullptr);
    ASSERT_NE(data, nullptr);
    // The object's name is the namespace, a dot, the class name and "Script".
    EXPECT_EQ(config->gameObject()->name, "Common.ConfigSOManagerScript");
    EXPECT_EQ(data->gameObject()->name, "Common.GameDataMagenerScript");
    EXPECT_EQ(config->transform()->parent(), data->transform()->parent());
    auto* device = GameObject::Create("device")->AddComponent<Common::GameDevice>();
    EXPECT_NE(Instantiate(*device), nullptr);
    // Checked while compiling: a data member or virtual function added to either attribute, or a
    // usable default constructor on CommonEventDefine, stops the build.
    static_assert(std::is_empty_v<Common::EnumMultipleAttribute>);
    static_assert(std::is_empty_v<Common::TagAttribute>);
    static_assert(!std::is_default_constructible_v<Common::CommonEventDefine>);
}

}  // namespace
