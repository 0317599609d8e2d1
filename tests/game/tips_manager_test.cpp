/*
 * Tests the tips manager and its fixed pool of dialogs on a real canvas, mostly through simulated
 * taps. ShowTip takes the first dialog that is not showing, fills it and moves it last among its
 * siblings so that it draws on top; when none is free the tip is dropped with an error. A tip
 * without a callback is a message with one acknowledge button, while one with a callback is a
 * question that closes only on yes or no. The callback runs before its dialog closes, which
 * decides what happens when it raises another tip.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TipsManager.h"
#include "UI/TipWindow.h"
#include "UI/UIWindowBuilder.h"
#include "WindowFixture.h"

using engine::LogType;

namespace {

// Start of the error logged for a dropped tip; the tip's text and a closing word follow it.
const std::string kDropped = "未实现缓存功能，因为TipWindow不足，信息：";

class TipsTest : public window_test::WindowTest {
  protected:
    TipsManager* Build(int count) {
        // This overwrites manager, so a test that builds in a loop destroys the old one first.
        manager = UIWindowBuilder::BuildTipsManager(canvas->transform(), count);
        rt.RunFrames(1);
        return manager;
    }
    TipWindow* Tip(int i) const { return manager->uiTips.at(static_cast<std::size_t>(i)).get(); }
    // Looks at the whole parent chain, so a control under a hidden button counts as hidden even if
    // it is active itself.
    static bool Shown(const engine::Component* c) { return c->gameObject()->activeInHierarchy(); }

    TipsManager* manager = nullptr;
};

TEST_F(TipsTest, EachFormShowsItsOwnControls) {
    struct Case {
        const char* name;
        bool question, isAD;
        // Expected visibility. yesText and ad are joined with yes below, so the message case
        // expects its yes text hidden although yesText is true.
        bool read, yes, no, yesText, ad;
    };
    const Case cases[] = {
        {"message", false, false, true, false, false, true, false},
        {"question", true, false, false, true, true, true, false},
        {"advert question", true, true, false, true, true, false, true},
    };
    Build(1);
    TipWindow* tip = Tip(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Left empty, the callback makes the tip a message; a set one makes it a question.
        std::function<void(bool)> callback;
        if (c.question) callback = [](bool) {};
        manager->ShowTip(std::string("text of ") + c.name, callback, c.isAD);
        rt.RunFrames(1);
        EXPECT_TRUE(tip->IsRunning());
        EXPECT_EQ(tip->message_Text->text, std::string("text of ") + c.name);
        EXPECT_EQ(Shown(tip->Read_Button.get()), c.read);
        EXPECT_EQ(Shown(tip->Yes_Button.get()), c.yes);
        EXPECT_EQ(Shown(tip->No_Button.get()), c.no);
        EXPECT_EQ(Shown(tip->Yes_Text.get()), c.yes && c.yesText);
        EXPECT_EQ(Shown(tip->AD_Image.get()), c.yes && c.ad);
        // The pool holds a single dialog, so closing it also frees it for the next case, whose tip
        // would otherwise be dropped.
        tip->CloseTipsWindow();
        EXPECT_FALSE(tip->IsRunning());
        EXPECT_EQ(tip->message_Text->text, "");
    }
}

TEST_F(TipsTest, TheAcknowledgeButtonClosesAMessage) {
    Build(1);
    manager->ShowTip("Not enough money.");
    rt.RunFrames(1);
    Tap(Tip(0)->Read_Button.get());
    EXPECT_FALSE(Tip(0)->IsRunning());
    EXPECT_EQ(Tip(0)->message_Text->text, "");
    // Closed, the dialog lets presses through again.
    EXPECT_FALSE(Tip(0)->canvasGroup->blocksRaycasts);
}

TEST_F(TipsTest, AnswersReachTheCallerThroughRealClicks) {
    struct Case {
        const char* button;
        bool expected;
    };
    for (const Case& c : {Case{"yes", true}, Case{"no", false}}) {
        SCOPED_TRACE(c.button);
        Build(1);
        TipWindow* tip = Tip(0);
        std::vector<bool> answers;
        bool showingDuringCallback = false;
        manager->ShowTip(
            "Throw this rune away?",
            [&](bool yes) {
                answers.push_back(yes);
                // The dialog must still be showing while the caller gets its answer; it closes
                // only afterwards.
                showingDuringCallback = tip->IsRunning();
            },
            false);
        rt.RunFrames(1);
        // The position is taken while the button is visible, so that the second tap can hit the
        // same spot after the dialog has closed.
        engine::Vector2 at = Centre(c.expected ? tip->Yes_Button.get() : tip->No_Button.get());
        Tap(at);
        EXPECT_EQ(answers, std::vector<bool>{c.expected});
        EXPECT_TRUE(showingDuringCallback);
        EXPECT_FALSE(tip->IsRunning());
        // Pressing the same place again reaches nothing: the answer was taken once.
        Tap(at);
        EXPECT_EQ(answers.size(), 1u);
        // Removes this pass's dialogs, so that they cannot take the taps of the next pass.
        engine::Destroy(manager->gameObject());
        rt.RunFrames(1);
    }
}

TEST_F(TipsTest, AQuestionCannotBeDismissedWithoutAnAnswer) {
    Build(1);
    int calls = 0;
    manager->ShowTip("Watch a video?", [&](bool) { ++calls; }, true);
    rt.RunFrames(1);
    // The acknowledge button is hidden and a press on the dimmed screen beside the panel does nothing.
    EXPECT_FALSE(Shown(Tip(0)->Read_Button.get()));
    Tap(engine::Vector2{20, 20});
    EXPECT_TRUE(Tip(0)->IsRunning());
    EXPECT_EQ(calls, 0);
}

TEST_F(TipsTest, NewerTipsDrawOverOlderOnesAndATipBeyondThePoolIsDroppedWithAnError) {
    // Two dialogs for three tips: the third finds none free.
    Build(2);
    int thirdCalls = 0;
    manager->ShowTip("first");
    manager->ShowTip("second");
    manager->ShowTip("third", [&](bool) { ++thirdCalls; }, false);
    rt.RunFrames(1);
    EXPECT_EQ(Tip(0)->message_Text->text, "first");
    EXPECT_EQ(Tip(1)->message_Text->text, "second");
    // The second was moved last among the tips, so a press on the shared centre reaches it first.
    EXPECT_EQ(Tip(1)->transform()->GetSiblingIndex(), 1);
    Tap(Tip(1)->Read_Button.get());
    EXPECT_FALSE(Tip(1)->IsRunning());
    EXPECT_TRUE(Tip(0)->IsRunning());

    EXPECT_TRUE(log.Contains(LogType::Error, kDropped + "third 丢失"));
    // A dropped question is not answered at all, not even with no, so a caller must not wait for
    // its callback.
    EXPECT_EQ(thirdCalls, 0);
    // Once a dialog is free again the next tip is shown, and the first is drawn below it.
    manager->ShowTip("fourth");
    EXPECT_EQ(Tip(1)->message_Text->text, "fourth");
    EXPECT_EQ(Tip(1)->transform()->GetSiblingIndex(), 1);
    manager->ShowTip("fifth");  // both showing again
    EXPECT_TRUE(log.Contains(LogType::Error, kDropped + "fifth 丢失"));
}

TEST_F(TipsTest, TheFreeDialogIsTakenInWakeUpOrderWhateverTheDrawingOrder) {
    Build(3);
    manager->ShowTip("a");
    manager->ShowTip("b");  // b is now drawn last
    // Each shown tip moves last, so the dialogs are now drawn in the order 2, 0, 1. A search by
    // sibling order would take Tip(2); the manager goes by its own list and takes Tip(0).
    Tip(0)->CloseTipsWindow();
    manager->ShowTip("c");
    EXPECT_EQ(Tip(0)->message_Text->text, "c");
    EXPECT_EQ(Tip(1)->message_Text->text, "b");
    EXPECT_FALSE(Tip(2)->IsRunning());
}

TEST_F(TipsTest, ADialogLeftHalfFadedCountsAsShowingAndIsSkipped) {
    Build(2);
    // A half-faded dialog is neither closed nor fully shown. Treating it as free would overwrite a
    // tip that is still visible.
    Tip(0)->canvasGroup->alpha = 0.5f;
    manager->ShowTip("hello");
    EXPECT_EQ(Tip(0)->message_Text->text, "");
    EXPECT_EQ(Tip(1)->message_Text->text, "hello");
}

TEST_F(TipsTest, ACallbackThatRaisesATipGetsAnotherDialogOrLosesIt) {
    struct Case {
        int pool;
        bool secondShown;
    };
    // Tip(0) is still showing while its callback runs, so the new tip needs a second dialog: a
    // pool of 2 has one, a pool of 1 loses the tip.
    for (const Case& c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.pool);
        // Keeps errors of the pass before out of this pass's check.
        log.Clear();
        Build(c.pool);
        TipsManager* m = manager;
        manager->ShowTip("Throw this rune away?", [m](bool) { m->ShowTip("Thrown away."); }, false);
        rt.RunFrames(1);
        Tap(Tip(0)->Yes_Button.get());
        EXPECT_FALSE(Tip(0)->IsRunning());
        if (c.secondShown) {
            EXPECT_TRUE(Tip(1)->IsRunning());
            EXPECT_EQ(Tip(1)->message_Text->text, "Thrown away.");
        } else {
            EXPECT_TRUE(log.Contains(LogType::Error, kDropped + "Thrown away. 丢失"));
        }
        engine::Destroy(manager->gameObject());
        rt.RunFrames(1);
    }
}

TEST_F(TipsTest, AQuestionsAnswerHandlersAreGoneOnceItClosed) {
    Build(1);
    int calls = 0;
    manager->ShowTip("question", [&](bool) { ++calls; }, false);
    Tap(Tip(0)->No_Button.get());
    ASSERT_EQ(calls, 1);
    manager->ShowTip("just a message");
    rt.RunFrames(1);
    EXPECT_TRUE(Shown(Tip(0)->Read_Button.get()));
    EXPECT_FALSE(Shown(Tip(0)->Yes_Button.get()));
    // Even a click raised from code on the old answer buttons reaches no one.
    Tip(0)->Yes_Button->onClick.Invoke();
    Tip(0)->No_Button->onClick.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Tip(0)->IsRunning());
}

TEST_F(TipsTest, AnInactiveManagerDropsTipsSilently) {
    Build(1);
    manager->gameObject()->SetActive(false);
    int calls = 0;
    // Building may have logged something; from here on an error could come only from the dropped
    // tip.
    log.Clear();
    manager->ShowTip("lost", [&](bool) { ++calls; }, false);
    EXPECT_FALSE(Tip(0)->IsRunning());
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(TipsTest, TheLastManagerToWakeServesAndAnEmptyPoolDropsEveryTip) {
    Build(1);
    EXPECT_EQ(TipsManager::Instance.get(), manager);
    // The new manager wakes inside AddComponent, so it reports the duplicate and its missing
    // dialogs and takes over Instance without a frame being run.
    auto* empty = engine::GameObject::Create("EmptyTips")->AddComponent<TipsManager>();
    EXPECT_TRUE(log.Contains(LogType::Error, "单例模式，只能存在一个"));
    EXPECT_TRUE(log.Contains(LogType::Error, "缺少TipWindow"));
    EXPECT_EQ(TipsManager::Instance.get(), empty);
    // The tip goes to the empty manager and is lost, although the first manager still has a free
    // dialog: there is no falling back.
    TipsManager::Instance->ShowTip("nowhere to go");
    EXPECT_TRUE(log.Contains(LogType::Error, kDropped + "nowhere to go 丢失"));
    EXPECT_FALSE(Tip(0)->IsRunning());
}

TEST_F(TipsTest, ATipShowsAServersTextAsTyped) {
    Build(1);
    manager->ShowTip("<color=#FF0000>code used</color>");
    // With rich text off the tags appear as plain characters, so text from outside cannot restyle
    // the dialog.
    EXPECT_FALSE(Tip(0)->message_Text->supportRichText);
    EXPECT_EQ(Tip(0)->message_Text->text, "<color=#FF0000>code used</color>");
}

}  // namespace
