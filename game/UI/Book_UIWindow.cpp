/*
 * Fills the manual's cells from two sources: the unlocked ids, copied at every opening, and the
 * trigger catalogue held by the board's manager. Opening refreshes the copy, gives the scroll list
 * a callback and a count, and the list calls back with a cell and an index to draw. The index is
 * only a position in etIds, so the copy must be refreshed before the list is shown.
 */
#include "UI/Book_UIWindow.h"

#include <string>

#include "ETManualManager.h"
#include "EffectTrigger/EffectTrigger.h"
#include "EffectTrigger/EffectTriggerListSO.h"
#include "EffectTrigger/EffectTriggerManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {
// Searches direct children only and returns the first of that name, or null, which the cell
// callback tests for.
engine::GameObject* Child(engine::GameObject* cell, const char* name) {
    for (int i = 0; i < cell->transform()->childCount(); ++i)
        if (engine::GameObject* c = cell->transform()->GetChild(i)->gameObject(); c->name == name) return c;
    return nullptr;
}
}  // namespace

void Book_UIWindow::Start() {
    engine::Ref<Book_UIWindow> self(this);
    // The handler holds a Ref instead of the bare pointer, so a press after the window is gone
    // does nothing.
    if (open_Button)
        openListener_ = open_Button->onClick.AddListener([self] {
            if (Book_UIWindow* w = self.get()) w->OpenBook_UIWindow();
        });
}

void Book_UIWindow::OnDestroy() {
    if (open_Button) open_Button->onClick.RemoveListener(openListener_);
}

void Book_UIWindow::OpenBook_UIWindow() {
    ShowOnTop("OpenBook_UIWindow");
    ShowContentItem();
}

void Book_UIWindow::DataHanle() {
    ETManualManager* manual = ETManualManager::Instance();
    // Without a manager the list becomes empty, so ShowList gets 0 instead of the ids of an
    // earlier opening.
    etIds = manual ? manual->unlock_IDs() : std::vector<int>{};
}

void Book_UIWindow::ShowContentItem() {
    DataHanle();
    Common::LoopScrollView* list = ETManualScrollView.get();
    if (!list) {
        engine::Debug::LogError("Book_UIWindow: no scroll list wired");
        return;
    }
    engine::Ref<Book_UIWindow> self(this);
    // The callback is set before ShowList, so it is in place when the list starts asking for
    // cells.
    list->Init([self](engine::GameObject* cell, std::int32_t index) {
        if (Book_UIWindow* w = self.get()) w->ContentScrollViewCallBack(cell, index);
    });
    list->ShowList(static_cast<std::int32_t>(etIds.size()));
}

void Book_UIWindow::ContentScrollViewCallBack(engine::GameObject* cell, std::int32_t index) {
    // With 3 ids the indices 0 to 2 pass; 3 or a negative index leaves the cell untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= etIds.size()) return;
    const int id = etIds[static_cast<std::size_t>(index)];
    EffectTriggerManager* board = EffectTriggerManager::Instance();
    EffectTrigger* etData =
        board && board->EffectTriggerList ? board->EffectTriggerList->GetETData(id) : nullptr;
    if (!etData) {
        engine::Debug::LogError("Book_UIWindow: no catalogue entry for the unlocked id " +
                                std::to_string(id));
        return;
    }
    engine::GameObject* name = Child(cell, "Name");
    engine::GameObject* image = Child(cell, "Image");
    if (engine::Text* label = name ? name->GetComponent<engine::Text>() : nullptr)
        label->text = std::to_string(etData->ID);
    if (!image) return;
    etData->SetUIIcon(image->GetComponent<engine::Image>());
    if (engine::Button* button = image->GetComponent<engine::Button>()) {
        // A reused cell drops the handler of what it showed before: it always opens what it shows now.
        button->onClick.RemoveAllListeners();
        engine::Ref<EffectTrigger> shown(etData);
        button->onClick.AddListener([shown] {
            if (EffectTrigger* t = shown.get()) t->ShowInfoUI();
        });
    }
}
