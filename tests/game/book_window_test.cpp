// The manual through its real controls: one cell per unlocked rune in ascending order, none for a
// locked one, and each icon opening the rune its cell shows, reused cells included.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ETManualManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "UI/Book_UIWindow.h"
#include "UI/MenuWindowBuilder.h"
#include "WindowFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// Holds the book window, its open button and the ids passed to the info callback. A test calls
// Build once with a comma-separated unlock list, then works through real taps, so the list, the
// cells and the icons are checked together.
class BookWindowTest : public window_test::WindowTest {
  protected:
    // The unlock list is saved and the catalogue handed to both managers before the window is
    // built. The open button is wired before the first frame runs.
    void Build(const std::string& unlocked) {
        Common::PlayerPrefsExtend::SaveString(ETManualManager::Save_UnlockIDs, unlocked);
        catalogue = EffectTriggerListSO::LoadFile(std::string(ZORBEL_CONTENT_DIR) + "/" +
                                                  EffectTriggerListSO::kContentKey);
        ASSERT_TRUE(catalogue);
        EffectTriggerManager::Instance()->EffectTriggerList = catalogue;
        ETManualManager::Instance()->EffectTriggerList = catalogue;
        window = MenuWindowBuilder::BuildBookWindow(canvas->transform());
        auto* go = engine::GameObject::Create("Book_Button");
        auto* rt_ = go->ReplaceTransform<engine::RectTransform>();
        rt_->SetParent(canvas->transform(), false);
        rt_->SetSizeDelta({200, 100});
        rt_->SetAnchoredPosition({0, -900});
        go->AddComponent<engine::Image>();
        open = go->AddComponent<engine::Button>();
        window->open_Button = open;
        rt.RunFrames(1);
        // The info window is replaced by a recorder, so a tap on an icon leaves its rune id in
        // opened, in tap order.
        EffectTrigger::openEffectInfo = [this](EffectTrigger& t) { opened.push_back(t.ID); };
    }
    // The callback is static and captures this fixture, so it must be cleared before the fixture
    // is destroyed.
    void TearDown() override { EffectTrigger::openEffectInfo = nullptr; }

    // The shown cells as (slot index, label), in the content's order.
    std::vector<std::pair<int, std::string>> Cells() const {
        std::vector<std::pair<int, std::string>> out;
        engine::Transform* content = window->ETManualScrollView->scrollRect()->content.get();
        for (int i = 0; i < content->childCount(); ++i) {
            engine::GameObject* cell = content->GetChild(i)->gameObject();
            // Hidden cells stay children of the content and would otherwise add stale labels.
            if (!cell->activeSelf()) continue;
            for (int k = 0; k < cell->transform()->childCount(); ++k)
                if (cell->transform()->GetChild(k)->gameObject()->name == "Name")
                    out.emplace_back(
                        std::stoi(cell->name),
                        cell->transform()->GetChild(k)->gameObject()->GetComponent<engine::Text>()->text);
        }
        // Child order need not follow slot order once cells are reused. The pairs compare by
        // number first, so slot 10 comes after slot 9.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Takes a slot index, not a rune id. Gives null when the slot has no cell object or the cell
    // has no Image child, and at() throws for a slot past the end.
    engine::Button* Icon(int slot) const {
        engine::GameObject* cell = window->ETManualScrollView->cellInfos().at(slot).obj.get();
        for (int k = 0; cell && k < cell->transform()->childCount(); ++k)
            if (engine::GameObject* c = cell->transform()->GetChild(k)->gameObject(); c->name == "Image")
                return c->GetComponent<engine::Button>();
        return nullptr;
    }

    std::shared_ptr<EffectTriggerListSO> catalogue;
    Book_UIWindow* window = nullptr;
    engine::Button* open = nullptr;
    std::vector<int> opened;
};

TEST_F(BookWindowTest, ListsTheUnlockedRunesInOrderAndNoneOfTheLockedOnes) {
    Build("0,1,2,5,9");
    Tap(open);
    ASSERT_TRUE(window->IsRunning());
    EXPECT_EQ(Cells(),
              (std::vector<std::pair<int, std::string>>{{0, "0"}, {1, "1"}, {2, "2"}, {3, "5"}, {4, "9"}}));

    // A play unlocks 3: the next opening shows it in its sorted place.
    ETManualManager::Instance()->UnlockIDs({3});
    // The window is closed and opened again because the new rune is expected at the next opening.
    // Rune 3 takes slot 3, which moves rune 5 to slot 4 and rune 9 to slot 5.
    window->CloseBook_UIWindow();
    Tap(open);
    EXPECT_EQ(Cells(), (std::vector<std::pair<int, std::string>>{
                           {0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "5"}, {5, "9"}}));
    // Each icon opens its own rune's info.
    Tap(Icon(3));
    // Slot 5 holds rune 9, so a cell that opened its slot number would record 5 here.
    Tap(Icon(5));
    EXPECT_EQ(opened, (std::vector<int>{3, 9}));
}

TEST_F(BookWindowTest, TheWholeCatalogueScrollsAndAReusedCellOpensWhatItShowsNow) {
    std::string all;
    // Gives "0,1,...,35"; id 0 gets no comma before it.
    for (int id = 0; id < 36; ++id) all.append(id ? "," : "").append(std::to_string(id));
    Build(all);
    Tap(open);
    const std::size_t unlocked = ETManualManager::Instance()->unlock_IDs().size();
    ASSERT_EQ(window->shownIds().size(), unlocked);
    // The reuse check needs a list longer than the view, otherwise each rune would keep its own
    // cell.
    ASSERT_GT(unlocked, 20u);
    const std::size_t shownAtStart = Cells().size();
    EXPECT_LT(shownAtStart, unlocked) << "only the cells in view exist";

    window->ETManualScrollView->scrollRect()->SetVerticalNormalizedPosition(0);  // to the end
    // A frame has to pass after the jump so the scroll view can move its cells before they are
    // read.
    rt.RunFrames(1);
    const auto cells = Cells();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.back().first, static_cast<int>(unlocked) - 1);
    // Compares each label with the id the window holds for that slot, which catches a cell moved
    // without its text being refreshed.
    for (const auto& [slot, label] : cells) EXPECT_EQ(label, std::to_string(window->shownIds()[slot]));
    // The last cell was reused from one that showed the top of the list.
    Tap(Icon(cells.back().first));
    EXPECT_EQ(opened, (std::vector<int>{window->shownIds().back()}));
}

}  // namespace
