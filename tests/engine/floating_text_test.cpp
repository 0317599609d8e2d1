#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/effects/EffectsSystem.h"
#include "engine/effects/FloatingText.h"

using namespace engine;

namespace {

// Runs `whenOff` when its object is switched off.
class OffHandler : public Behaviour {
    ZORBEL_COMPONENT(OffHandler)
  public:
    std::function<void()> whenOff;
    void OnDisable() override {
        if (whenOff) whenOff();
    }
};

class FloatingTexts : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetConsoleEcho(false); }
    static FloatingText* Make(const char* text, Vector3 at) {
        auto* go = GameObject::Create(text);
        go->transform()->SetPosition(at);
        auto* t = go->AddComponent<FloatingText>();
        t->text = text;
        // The starting alpha is 0.8 and not 1, so the test can tell a fade that scales the given
        // alpha from one that replaces it.
        t->color = Color(1, 0.8f, 0, 0.8f);
        t->riseSpeed = 2;
        t->fadeTime = 1;
        return t;
    }
    Runtime rt;
};

TEST_F(FloatingTexts, RisesFadesAndThenDestroysItsObject) {
    FloatingText* t = Make("+15", {1, 3, 0});
    // The Ref turns false once the object is destroyed, so the end can be checked without touching
    // t.
    Ref<GameObject> go = t->gameObject();
    rt.AdvanceSeconds(0.5);
    // Half a second at 2 units per second lifts y from 3 to 4. Half the fade time halves the
    // alpha, 0.8 to 0.4, and leaves the colour alone.
    EXPECT_NEAR(t->transform()->position().y, 4, 1e-3);
    EXPECT_NEAR(t->transform()->position().x, 1, 1e-6);
    EXPECT_NEAR(t->currentColor().a, 0.4f, 1e-3);
    EXPECT_EQ(t->currentColor().g, 0.8f);
    // Now at 0.95 s of a 1 s fade; the next step goes to 1.05 s.
    rt.AdvanceSeconds(0.45);
    EXPECT_TRUE(go);
    rt.AdvanceSeconds(0.1);
    EXPECT_FALSE(go);
}

TEST_F(FloatingTexts, DrawersSeeActiveTextsInHierarchyOrder) {
    FloatingText* a = Make("a", {});
    FloatingText* b = Make("b", {});
    FloatingText* hidden = Make("hidden", {});
    b->transform()->SetParent(a->transform());
    hidden->gameObject()->SetActive(false);
    rt.RunFrames(1);
    std::vector<std::string> seen;
    rt.Get<EffectsSystem>().ForEachFloatingText([&](const FloatingText& t) { seen.push_back(t.text); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
    // An inactive label waits: it neither rises nor fades while hidden.
    EXPECT_EQ(hidden->elapsed(), 0);
}

TEST_F(FloatingTexts, ACopyOfATemplateStartsItsOwnRise) {
    auto* prefab = GameObject::CreatePrefab("number");
    auto* tpl = prefab->AddComponent<FloatingText>();
    tpl->text = std::string("7");  // moved in: GCC 12 falsely warns (-Wrestrict) on assigning a literal here
    tpl->fadeTime = 0.5f;
    // Twice the fade time passes, which would have destroyed a live text.
    rt.AdvanceSeconds(1.0);
    FloatingText* copy = Instantiate(*tpl);
    EXPECT_EQ(copy->text, "7");
    EXPECT_EQ(copy->elapsed(), 0);
    Ref<GameObject> go = copy->gameObject();
    rt.AdvanceSeconds(0.6);
    EXPECT_FALSE(go);
    EXPECT_TRUE(IsAlive(prefab));
}

// Kept texts that go off and on again step in the order they first woke, not the order they came back.
TEST_F(FloatingTexts, KeptTextsStepInTheOrderTheyWoke) {
    std::vector<std::string> ended;
    std::vector<FloatingText*> texts;
    for (const char* name : {"a", "b", "c"}) {
        FloatingText* t = Make(name, {});
        t->deactivateWhenDone = true;
        t->gameObject()->AddComponent<OffHandler>()->whenOff = [&ended, name] { ended.emplace_back(name); };
        texts.push_back(t);
    }
    for (FloatingText* t : texts) t->gameObject()->SetActive(false);
    ended.clear();
    for (int i : {2, 0, 1}) texts[static_cast<std::size_t>(i)]->gameObject()->SetActive(true);
    rt.AdvanceSeconds(1.05);
    EXPECT_EQ(ended, (std::vector<std::string>{"a", "b", "c"}));
    for (FloatingText* t : texts) EXPECT_FALSE(t->gameObject()->activeSelf());
}

// A text that ends may start others at once: one that woke before the step began and lies ahead of it
// steps in its place this frame; one behind it, or one woken during the step, starts with the next.
TEST_F(FloatingTexts, TextsStartedWhileTheyStepWaitOrStepInTheirPlace) {
    FloatingText* behind = Make("behind", {});
    FloatingText* ending = Make("ending", {});
    FloatingText* ahead = Make("ahead", {});
    ending->deactivateWhenDone = true;
    ending->fadeTime = 0.01f;
    behind->gameObject()->SetActive(false);
    ahead->gameObject()->SetActive(false);
    FloatingText* woken = nullptr;
    ending->gameObject()->AddComponent<OffHandler>()->whenOff = [&] {
        behind->gameObject()->SetActive(true);
        ahead->gameObject()->SetActive(true);
        woken = Make("woken", {});
    };
    rt.RunFrames(1);
    ASSERT_FALSE(ending->gameObject()->activeSelf());
    ASSERT_NE(woken, nullptr);
    EXPECT_GT(ahead->elapsed(), 0);
    EXPECT_EQ(behind->elapsed(), 0);
    EXPECT_EQ(woken->elapsed(), 0);
    rt.RunFrames(1);
    EXPECT_GT(behind->elapsed(), 0);
    EXPECT_GT(woken->elapsed(), 0);
    EXPECT_FLOAT_EQ(ahead->elapsed(), 2 * behind->elapsed());
}

}  // namespace
