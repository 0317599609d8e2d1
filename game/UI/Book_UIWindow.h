#pragma once
#include <cstdint>
#include <vector>

#include "MyCommon/UI/Component/LoopScrollView.h"
#include "UI/UIWindow.h"
#include "engine/ui/Button.h"

// The rune manual: one cell per unlocked trigger, in the unlock list's ascending order, with its icon
// and catalogue id; pressing an icon opens the info window for the catalogue's template of that
// trigger. The list is built anew at every opening and drawn through the recycling scroll list.
class Book_UIWindow : public UIWindow {
    ZORBEL_COMPONENT(Book_UIWindow)
  public:
    Book_UIWindow() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&Book_UIWindow::open_Button, &Book_UIWindow::ETManualScrollView);
    }
    Book_UIWindow(const Book_UIWindow& o) : UIWindow(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override {
        UIWindow::OnCloned(map);
        CopiedFields().Remap(*this, map);
    }

    // Editor data. A cell has the children "Name" (a text label) and "Image" (an image and a button).
    engine::Ref<engine::Button> open_Button;
    engine::Ref<Common::LoopScrollView> ETManualScrollView;

    void OpenBook_UIWindow();
    void CloseBook_UIWindow() { SetVisible(false); }

    // The ids of the last opening; the cell of index i shows entry i.
    const std::vector<int>& shownIds() const { return etIds; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void ShowContentItem();
    void DataHanle();
    void ContentScrollViewCallBack(engine::GameObject* cell, std::int32_t index);

    std::vector<int> etIds;
    engine::UIEvent<>::Id openListener_ = 0;
};
