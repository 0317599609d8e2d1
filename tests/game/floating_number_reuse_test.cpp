#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/effects/EffectsSystem.h"
#include "support/EffectBoardFixture.h"
#include "support/ScratchFolder.h"

namespace {

using nlohmann::json;

class FloatingNumberReuse : public test::EffectBoardFixture {
  protected:
    // The one number on screen now (null when there is none or more than one).
    static engine::FloatingText* OnlyNumber() {
        auto shown = engine::FindObjectsOfType<engine::FloatingText>();
        return shown.size() == 1 ? shown[0] : nullptr;
    }
    static bool Gone(const engine::Ref<engine::GameObject>& go) {
        return !go || go->IsDestroyPending() || !go->activeInHierarchy();
    }
    // The texts in the order they are drawn.
    std::vector<std::string> DrawOrder() {
        std::vector<std::string> out;
        rt.Get<engine::EffectsSystem>().ForEachFloatingText(
            [&](const engine::FloatingText& t) { out.push_back(t.text); });
        return out;
    }
};

// A number that faded comes back for the next one of its kind and must show, move and fade exactly as
// a copy made afresh from the template would, whatever the earlier showing (or anyone) left on it.
TEST_F(FloatingNumberReuse, AFadedNumberShownAgainIsAFreshCopyOfItsTemplate) {
    struct Case {
        const char* kind;
        bool earning;  // ShowEarnNumber, else ShowHPNumber
        int before, after;
        const char* digits;
        float scale;
        engine::Ref<engine::GameObject> DamageNumberManager::*tpl;
    };
    const Case cases[] = {
        {"earn", true, 1500, 7, "7", 1.0f, &DamageNumberManager::earn_DamageNumber},
        {"loss", true, -2, -600, "600", 1.3f, &DamageNumberManager::loss_DamageNumber},
        {"atk", false, 30, 9, "9", 1.0f, &DamageNumberManager::atk_DamageNumber},
        {"healing", false, -4, -60, "60", 1.0f, &DamageNumberManager::healing_DamageNumber},
    };
    const engine::Vector3 at{-1, 0.5f, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto show = [&](const engine::Vector3& p, int v) {
            c.earning ? numbers->ShowEarnNumber(p, v) : numbers->ShowHPNumber(p, v);
        };
        show({2, 3, 0}, c.before);
        engine::FloatingText* first = OnlyNumber();
        ASSERT_NE(first, nullptr);
        engine::Ref<engine::GameObject> used(first->gameObject());
        rt.AdvanceSeconds(2);
        ASSERT_TRUE(Gone(used));
        ASSERT_TRUE(used);
        // Left over on the idle number: none of it may show again.
        first->color = engine::Color{0.1f, 0.2f, 0.3f, 0.4f};
        first->fontSize = 3;
        first->riseSpeed = -5;
        first->fadeTime = 9;
        first->outline = false;
        used->transform()->SetAngle(40);
        used->transform()->SetLocalScale({4, 4, 1});

        show(at, c.after);
        engine::FloatingText* again = OnlyNumber();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->gameObject(), used.get()) << "the faded number is not reused";
        ASSERT_EQ(Numbers().size(), 1u);
        EXPECT_EQ(Numbers()[0].kind, c.kind);

        engine::GameObject* fresh = engine::Instantiate(*(numbers->*c.tpl), at, 0.0f);
        auto* expected = fresh->GetComponent<engine::FloatingText>();
        expected->text += c.digits;
        engine::Ref<engine::GameObject> freshRef(fresh);
        EXPECT_EQ(again->text, expected->text);
        EXPECT_EQ(again->fontSize, expected->fontSize);
        EXPECT_EQ(again->outline, expected->outline);
        EXPECT_EQ(again->transform()->localScale().x, c.scale);
        EXPECT_EQ(again->transform()->localScale().y, c.scale);
        EXPECT_EQ(again->transform()->angle(), 0.0f);
        for (int frame = 0; frame < 120; ++frame) {
            SCOPED_TRACE(frame);
            ASSERT_EQ(Gone(used), Gone(freshRef));
            if (Gone(freshRef)) break;
            EXPECT_EQ(again->transform()->position().x, fresh->transform()->position().x);
            EXPECT_EQ(again->transform()->position().y, fresh->transform()->position().y);
            EXPECT_EQ(again->currentColor(), expected->currentColor());
            rt.RunFrames(1);
        }
        EXPECT_TRUE(Gone(freshRef));
        rt.AdvanceSeconds(2);  // the bursts of damage and healing are over too
    }
}

// Only a faded number is taken again: numbers still rising stay as they are.
TEST_F(FloatingNumberReuse, NumbersStillShowingAreNotTakenAgain) {
    numbers->ShowEarnNumber({0, 0, 0}, 5);
    rt.AdvanceSeconds(0.3);
    numbers->ShowEarnNumber({1, 0, 0}, 6);
    numbers->ShowEarnNumber({2, 0, 0}, -8);
    EXPECT_EQ(Numbers(), (std::vector<Number>{{"earn", "+5", 1}, {"earn", "+6", 1}, {"loss", "-8", 1}}));
}

// A number taken again is drawn over the ones shown before it, as a new one would be.
TEST_F(FloatingNumberReuse, ANumberShownAgainDrawsOverTheOlderOnes) {
    numbers->ShowEarnNumber({0, 0, 0}, 1);
    rt.AdvanceSeconds(0.5);
    numbers->ShowEarnNumber({1, 0, 0}, 2);
    rt.AdvanceSeconds(0.5);
    ASSERT_EQ(DrawOrder(), (std::vector<std::string>{"+2"}));
    numbers->ShowEarnNumber({2, 0, 0}, 3);
    EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"+2", "+3"}));
}

// New templates loaded from a file are what the next numbers show, not the numbers of the old ones.
TEST_F(FloatingNumberReuse, NumbersFollowTemplatesLoadedAgain) {
    numbers->ShowEarnNumber({0, 0, 0}, 4);
    numbers->ShowHPNumber({0, 0, 0}, 4);
    rt.AdvanceSeconds(2);
    test::ScratchFolder scratch;
    json look = {
        {"prefix", "="}, {"color", "#102030"}, {"fontSize", 0.3}, {"riseSpeed", 2}, {"fadeTime", 0.5}};
    std::string path = scratch.file("numbers.json");
    test::WriteText(path, json{{"earn", look}, {"loss", look}, {"attack", look}, {"healing", look}}.dump());
    ASSERT_TRUE(numbers->LoadTemplates(path));
    numbers->ShowEarnNumber({0, 0, 0}, 4);
    engine::FloatingText* shown = OnlyNumber();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "=4");
    EXPECT_EQ(shown->color, numbers->earn_DamageNumber->GetComponent<engine::FloatingText>()->color);
    EXPECT_EQ(shown->fadeTime, 0.5f);
}

}  // namespace
