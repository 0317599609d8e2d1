#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MyCommon/UI/Component/LoopScrollView.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/UiFixture.h"

using namespace engine;
using Common::LoopScrollView;
using Common::ScrollView_Direction;

namespace {

// A scroll view of 800 x 1000 units whose cells are 200 x 100 with a 20-unit spacing. The callback
// writes the index it was given into the cell's label, so a cell shows what it was last filled with.
class LoopScrollViewTest : public test::UiFixture {
  protected:
    void Build(ScrollView_Direction direction, std::int32_t row = 1, bool arrows = false) {
        vertical = direction == ScrollView_Direction::Vertical;
        view = Rect("List", nullptr, {0, 0}, {800, 1000});
        view->gameObject()->AddComponent<Image>();
        view->gameObject()->AddComponent<RectMask2D>();
        auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = !vertical;
        scroll->vertical = vertical;
        // Authored centred: the list moves its anchors and pivot to the top-left itself.
        content = Rect("Content", view, {0, 0}, {800, 1000});
        scroll->content = content;
        scroll->viewport = view;
        // Cells keep their own size: anchored at a point, the content's top-left corner.
        auto* cell = Rect("Cell", content, {0, 0}, {200, 100}, {0, 1}, {0, 1});
        cell->gameObject()->AddComponent<Image>();
        auto* label = Rect("Label", cell, {0, 0}, {200, 100});
        label->gameObject()->AddComponent<Text>();
        list = view->gameObject()->AddComponent<LoopScrollView>();
        list->m_Direction = direction;
        list->m_Row = row;
        list->m_Spacing = 20;
        if (arrows) {
            first = Rect("First", nullptr, {0, 600}, {50, 50})->gameObject();
            end = Rect("End", nullptr, {0, -600}, {50, 50})->gameObject();
            list->m_PointingFirstArrow = first;
            list->m_PointingEndArrow = end;
        }
        list->Init([this](GameObject* c, std::int32_t index) {
            calls.push_back(index);
            c->transform()->GetChild(0)->gameObject()->GetComponent<Text>()->text = std::to_string(index);
        });
    }

    std::vector<GameObject*> ShownCells() const {
        std::vector<GameObject*> out;
        for (int i = 0; i < content->childCount(); ++i)
            if (GameObject* go = content->GetChild(i)->gameObject(); go->activeSelf()) out.push_back(go);
        return out;
    }
    static std::string Label(GameObject* cell) {
        return cell->transform()->GetChild(0)->gameObject()->GetComponent<Text>()->text;
    }
    // Lines of cells follow each other 120 units apart down a vertical list and 220 across a
    // horizontal one; the cells of a line 220 units apart across and 120 down.
    float LineStep() const { return vertical ? 120.f : 220.f; }
    float CellStep() const { return vertical ? 220.f : 120.f; }
    // Whether slot i's rectangle meets the view, from the layout alone.
    bool SlotMeetsView(std::int32_t i, std::int32_t row) const {
        const float line = static_cast<float>(i / row) * LineStep();
        if (vertical) {
            const float top = content->anchoredPosition().y - line;  // the slot's top, from the view's top
            return top >= -1000.f && top - 100.f <= 0.f;
        }
        const float left = content->anchoredPosition().x + line;
        return left <= 800.f && left + 200.f >= 0.f;
    }

    // Every shown cell sits in its own slot, named and filled with that slot's index; every slot that
    // meets the view has a shown cell and no other slot has one.
    void ExpectConsistent(std::int32_t count, std::int32_t row = 1) {
        std::set<std::int32_t> seen;
        for (GameObject* cell : ShownCells()) {
            const std::int32_t index = std::stoi(cell->name);
            ASSERT_TRUE(seen.insert(index).second) << "two cells show slot " << index;
            ASSERT_LT(index, count);
            EXPECT_EQ(list->cellInfos()[static_cast<std::size_t>(index)].obj.get(), cell);
            EXPECT_EQ(Label(cell), cell->name) << "cell filled for another slot";
            auto* rt = dynamic_cast<RectTransform*>(cell->transform());
            const float line = static_cast<float>(index / row) * LineStep();
            const float across = static_cast<float>(index % row) * CellStep();
            const Vector2 want = vertical ? Vector2{across, -line} : Vector2{line, -across};
            EXPECT_EQ(rt->anchoredPosition(), want) << "slot " << index;
        }
        for (std::int32_t i = 0; i < count; ++i)
            ASSERT_EQ(seen.count(i) == 1, SlotMeetsView(i, row))
                << "slot " << i << " at content offset " << content->anchoredPosition().y;
    }

    bool vertical = true;
    RectTransform* view = nullptr;
    RectTransform* content = nullptr;
    LoopScrollView* list = nullptr;
    GameObject* first = nullptr;
    GameObject* end = nullptr;
    std::vector<std::int32_t> calls;
};

TEST_F(LoopScrollViewTest, TenThousandEntriesKeepOnlyTheCellsInViewThroughFastScrollsBothWays) {
    Build(ScrollView_Direction::Vertical);
    list->ShowList(10000);
    // 1000 units of view over 120-unit lines: slots 0 to 8 meet it.
    EXPECT_EQ(calls, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ExpectConsistent(10000);
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 10000 * 120.f);

    ScrollRect* scroll = list->scrollRect();
    std::size_t most = 0;
    auto check = [&] {
        ExpectConsistent(10000);
        most = std::max(most, ShownCells().size());
        // Cells are only ever hidden, never dropped: every copy made is shown or waits in the pool.
        EXPECT_EQ(static_cast<std::size_t>(content->childCount()), ShownCells().size() + list->poolSize());
    };
    // Flings upwards (towards the end), each coasting with inertia for a while, then back down.
    const Vector2 at = Screen({0, -300});
    for (float direction : {1.f, -1.f}) {
        for (int fling = 0; fling < 6; ++fling) {
            Press(at);
            for (int i = 1; i <= 3; ++i) {
                Move({at.x, at.y + direction * 120.f * static_cast<float>(i)});
                check();
            }
            Release({at.x, at.y + direction * 360.f});
            for (int frame = 0; frame < 20; ++frame) {
                rt.RunFrames(1);
                check();
            }
        }
        if (direction > 0) {
            EXPECT_GT(content->anchoredPosition().y, 6000) << "the flings hardly moved the list";
        }
    }
    EXPECT_LT(content->anchoredPosition().y, 1000) << "the flings back hardly moved the list";
    // Jumps straight to the end, the middle and back to the start.
    for (float p : {0.f, 0.5f, 0.999f, 0.001f, 1.f}) {
        scroll->SetVerticalNormalizedPosition(p);
        check();
    }
    EXPECT_LE(most, 10u);
    EXPECT_LE(static_cast<std::size_t>(content->childCount()), 11u)
        << "the pool grew past what one view needs";
}

TEST_F(LoopScrollViewTest, HorizontalListsReuseCellsScrollingBothWays) {
    Build(ScrollView_Direction::Horizontal, 2);
    list->ShowList(500);
    ExpectConsistent(500, 2);
    ScrollRect* scroll = list->scrollRect();
    for (float p : {0.25f, 0.26f, 0.9f, 1.f, 0.4f, 0.f}) {
        scroll->SetHorizontalNormalizedPosition(p);
        ExpectConsistent(500, 2);
    }
    // Two cells a column, 800 units over 220-unit columns: at most 6 columns meet the view.
    EXPECT_LE(static_cast<std::size_t>(content->childCount()), 13u);
}

TEST_F(LoopScrollViewTest, ACellScrolledOutIsReusedForTheSlotComingInAndRefilled) {
    Build(ScrollView_Direction::Vertical);
    list->ShowList(100);
    GameObject* top = list->cellInfos()[0].obj.get();
    ASSERT_NE(top, nullptr);
    calls.clear();
    // Two lines down: slots 0 and 1 leave (wholly above), slots 9 and 10 come in.
    list->scrollRect()->SetVerticalNormalizedPosition(1 - 240.f / (100 * 120.f - 1000.f));
    EXPECT_EQ(calls, (std::vector<std::int32_t>{9, 10}));
    EXPECT_EQ(list->cellInfos()[0].obj.get(), nullptr);
    std::set<GameObject*> reused{list->cellInfos()[9].obj.get(), list->cellInfos()[10].obj.get()};
    EXPECT_TRUE(reused.count(top)) << "the cell that left was not the one reused";
    EXPECT_EQ(top->name == "9" || top->name == "10", true);
    ExpectConsistent(100);
}

TEST_F(LoopScrollViewTest, ShowingAgainKeepsOrResetsTheOffsetAndFillsInPlace) {
    Build(ScrollView_Direction::Vertical);
    list->ShowList(50);
    list->scrollRect()->SetVerticalNormalizedPosition(0.5f);
    const float offset = content->anchoredPosition().y;
    ASSERT_GT(offset, 0);
    std::vector<std::int32_t> shownBefore;
    for (GameObject* c : ShownCells()) shownBefore.push_back(std::stoi(c->name));
    std::sort(shownBefore.begin(), shownBefore.end());

    calls.clear();
    list->ShowList(50);  // same count: same offset, each visible slot filled once, in order
    EXPECT_EQ(content->anchoredPosition().y, offset);
    EXPECT_EQ(calls, shownBefore);
    ExpectConsistent(50);

    list->ShowList(30);  // another count: back to the start
    EXPECT_EQ(content->anchoredPosition().y, 0);
    ExpectConsistent(30);

    // Shrinking hands the removed slots' cells back; growing keeps the kept slots' cells.
    list->ShowList(3);
    ExpectConsistent(3);
    EXPECT_EQ(ShownCells().size(), 3u);
    GameObject* kept = list->cellInfos()[1].obj.get();
    list->ShowList(8);
    EXPECT_EQ(list->cellInfos()[1].obj.get(), kept);
    ExpectConsistent(8);

    list->ShowList(0);
    EXPECT_TRUE(ShownCells().empty());
    EXPECT_EQ(list->minIndex(), -1);
    EXPECT_EQ(list->maxIndex(), -1);
    EXPECT_FLOAT_EQ(content->sizeDelta().y, 1000) << "an empty list still fills the view";
}

TEST_F(LoopScrollViewTest, CellsOfALineSitSideBySide) {
    Build(ScrollView_Direction::Vertical, 3);
    list->ShowList(10);
    GameObject* fifth = list->cellInfos()[4].obj.get();
    ASSERT_NE(fifth, nullptr);
    // Second line, second column: (w + s, -(h + s)).
    EXPECT_EQ(dynamic_cast<RectTransform*>(fifth->transform())->anchoredPosition(), (Vector2{220, -120}));
    ExpectConsistent(10, 3);
}

TEST_F(LoopScrollViewTest, ArrowsShowWhatLiesBeyondTheView) {
    struct Case {
        std::int32_t count;
        float position;  // vertical normalized: 1 at the start
        bool first, end;
    };
    const Case cases[] = {
        {8, 1, false, false},     // 960 units: fits in the view
        {9, 1, false, true},      // overflows by 80 units: more below
        {100, 1, false, true},    // at the start: more below
        {100, 0.5f, true, true},  // in the middle
        {100, 0, true, false},    // at the end: more above
    };
    Build(ScrollView_Direction::Vertical, 1, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " at " + std::to_string(c.position));
        list->ShowList(c.count);
        list->scrollRect()->SetVerticalNormalizedPosition(c.position);
        EXPECT_EQ(first->activeSelf(), c.first);
        EXPECT_EQ(end->activeSelf(), c.end);
    }
    // Overflowing by less than 10 units shows neither arrow, wherever the list stands.
    list->m_Spacing = 0.5f;
    for (float position : {1.f, 0.5f, 0.f}) {
        list->ShowList(10);  // 1005 units
        list->scrollRect()->SetVerticalNormalizedPosition(position);
        EXPECT_FALSE(first->activeSelf()) << position;
        EXPECT_FALSE(end->activeSelf()) << position;
    }
}

}  // namespace
