/*
 * Shows a long list with about one view's worth of cell objects, which are moved and refilled as
 * the list scrolls. Init has to succeed first: it finds the content and the template and hooks the
 * scroll event. ShowList then gives each slot a fixed position and hands cells to the slots in
 * view; after that each scroll event runs UpdateCheck, which takes cells from slots that left and
 * gives them to slots that came in. Cells travel between m_CellInfos and poolsObj, and a cell's
 * name carries its slot index to the callback.
 */
#include "MyCommon/UI/Component/LoopScrollView.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace Common {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

bool SameAnchor(Vector2 a, Vector2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    // The squared distance is compared, so anchors less than 0.00001 apart count as equal.
    return dx * dx + dy * dy < 1e-10f;
}

RectTransform* RectOf(GameObject* go) { return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr; }

}  // namespace

void LoopScrollView::SetActive(GameObject* obj, bool isActive) {
    if (obj) obj->SetActive(isActive);
}

void LoopScrollView::Init(CellCallback callBack) {
    m_FuncCallBackFunc = std::move(callBack);
    // A repeated call replaces only the callback. After a failed Init the flag is still false, so
    // the setup can be tried again.
    if (m_isInited) return;

    m_ScrollRect = GetComponent<engine::ScrollRect>();
    engine::ScrollRect* scroll = m_ScrollRect.get();
    RectTransform* content = scroll ? scroll->content.get() : nullptr;
    if (!content) {
        engine::Debug::LogError("LoopScrollView " + gameObject()->name +
                                " has no scroll view with a content");
        return;
    }
    m_Content = content->gameObject();
    if (!m_CellGameObject && content->childCount() > 0) m_CellGameObject = content->GetChild(0)->gameObject();
    RectTransform* cell = RectOf(m_CellGameObject.get());
    if (!cell) {
        engine::Debug::LogError("LoopScrollView " + gameObject()->name + " has no cell template");
        return;
    }
    // The template is itself the first pooled cell: it is hidden here and can later show a slot,
    // so further copies may be made from a cell in use.
    SetPoolsObj(m_CellGameObject.get());

    // With the pivot at the top left, the anchored position is the cell's upper left corner, which
    // is what ShowList computes and IsOutRange tests.
    cell->SetPivot({0, 1});
    CheckAnchor(cell);
    cell->SetAnchoredPosition({0, 0});
    m_CellObjectHeight = cell->rect().height;
    m_CellObjectWidth = cell->rect().width;

    rectTrans = dynamic_cast<RectTransform*>(transform());
    UpdateSize();
    m_ContentRectTrans = content;
    m_ContentWidth = content->rect().width;
    m_ContentHeight = content->rect().height;
    content->SetPivot({0, 1});
    CheckAnchor(content);

    // The listeners hold a Ref instead of the bare pointer, so an event that comes after the list
    // is destroyed does nothing.
    engine::Ref<LoopScrollView> self(this);
    // This also drops listeners that other code added to the scroll view before Init.
    scroll->onValueChanged.RemoveAllListeners();
    scroll->onValueChanged.AddListener([self](Vector2 v) {
        if (LoopScrollView* list = self.get()) list->ScrollRectListener(v);
    });
    // Only arrows set by now follow the scrolling; without this listener they are refreshed by
    // ShowList alone.
    if (m_PointingFirstArrow || m_PointingEndArrow) {
        scroll->onValueChanged.AddListener([self](Vector2 v) {
            if (LoopScrollView* list = self.get()) list->OnDragListener(v);
        });
        OnDragListener({});
    }
    m_isInited = true;
}

// Accepts a top left anchor or one stretched across the scroll direction, and forces the stretched
// form otherwise. Both measure from the edge where the list starts, as the slot positions require.
void LoopScrollView::CheckAnchor(RectTransform* rt) {
    Vector2 mn = rt->anchorMin(), mx = rt->anchorMax();
    if (IsVertical()) {
        bool topLeft = SameAnchor(mn, {0, 1}) && SameAnchor(mx, {0, 1});
        bool alongTop = SameAnchor(mn, {0, 1}) && SameAnchor(mx, {1, 1});
        if (!topLeft && !alongTop) rt->SetAnchors({0, 1}, {1, 1});
    } else {
        bool topLeft = SameAnchor(mn, {0, 1}) && SameAnchor(mx, {0, 1});
        bool alongLeft = SameAnchor(mn, {0, 0}) && SameAnchor(mx, {0, 1});
        if (!topLeft && !alongLeft) rt->SetAnchors({0, 0}, {0, 1});
    }
}

void LoopScrollView::UpdateSize() {
    RectTransform* view = rectTrans.get();
    if (!view) return;
    m_PlaneWidth = view->rect().width;
    m_PlaneHeight = view->rect().height;
}

void LoopScrollView::ShowList(std::int32_t num) {
    RectTransform* content = m_ContentRectTrans.get();
    RectTransform* view = rectTrans.get();
    if (!m_isInited || !content || !view) {
        engine::Debug::LogError("LoopScrollView.ShowList before a successful Init");
        return;
    }
    num = std::max<std::int32_t>(num, 0);
    // The number of cells per line; at least 1, since it divides below.
    const std::int32_t row = std::max<std::int32_t>(m_Row, 1);
    m_MinIndex = m_MaxIndex = -1;

    const float w = m_CellObjectWidth, h = m_CellObjectHeight, s = m_Spacing;
    // A part-filled line counts in full: 10 cells at 3 per line need 4 lines.
    const float lines = std::ceil(static_cast<float>(num) / static_cast<float>(row));
    const Vector2 viewSize{view->rect().width, view->rect().height};
    if (IsVertical()) {
        m_ContentHeight = (s + h) * lines;
        m_ContentWidth = content->sizeDelta().x;
        // The content is padded to fill the view, while m_ContentHeight keeps the size really
        // needed for the arrow test.
        content->SetSizeDelta({m_ContentWidth, std::max(m_ContentHeight, viewSize.y)});
        // A changed count goes back to the start; the same count keeps the scroll position. This
        // precedes the slot loop because IsOutRange reads the content's position.
        if (num != m_MaxCount) content->SetAnchoredPosition({content->anchoredPosition().x, 0});
    } else {
        m_ContentWidth = (s + w) * lines;
        m_ContentHeight = content->sizeDelta().y;
        content->SetSizeDelta({std::max(m_ContentWidth, viewSize.x), m_ContentHeight});
        if (num != m_MaxCount) content->SetAnchoredPosition({0, content->anchoredPosition().y});
    }

    std::int32_t keep = 0;
    if (m_IsInited) {
        // Slots below keep hold on to their cells. Going from 8 entries to 5 returns the cells of
        // slots 5, 6 and 7; with m_IsClearList set, all go back.
        keep = m_IsClearList ? 0 : std::min(num, m_MaxCount);
        const std::size_t end =
            m_IsClearList ? m_CellInfos.size() : std::min<std::size_t>(m_CellInfos.size(), m_MaxCount);
        for (std::size_t i = static_cast<std::size_t>(keep); i < end; ++i)
            if (GameObject* cell = m_CellInfos[i].obj.get()) SetPoolsObj(cell);
    }

    std::vector<CellInfo> old = std::move(m_CellInfos);
    m_CellInfos.assign(static_cast<std::size_t>(num), CellInfo{});
    for (std::int32_t i = 0; i < num; ++i) {
        CellInfo& info = m_CellInfos[static_cast<std::size_t>(i)];
        if (i < keep && static_cast<std::size_t>(i) < old.size()) {
            // The old position comes along with the cell and is not computed again.
            info = old[static_cast<std::size_t>(i)];
        } else {
            const std::int32_t r = i / row, c = i % row;
            info.pos = IsVertical() ? engine::Vector3{c * (w + s), -(r * (h + s)), 0}
                                    : engine::Vector3{r * (w + s), -(c * (h + s)), 0};
            info.obj = nullptr;
        }
        if (IsOutRange(IsVertical() ? info.pos.y : info.pos.x)) {
            if (GameObject* cell = info.obj.get()) SetPoolsObj(cell);
            info.obj = nullptr;
            continue;
        }
        if (m_MinIndex == -1) m_MinIndex = i;
        m_MaxIndex = i;
        PlaceCell(i, info);
    }

    m_MaxCount = num;
    m_IsInited = true;
    OnDragListener({});
}

void LoopScrollView::PlaceCell(std::int32_t i, CellInfo& info) {
    GameObject* cell = info.obj.get();
    if (!cell) {
        cell = GetPoolsObj();
        if (!cell) return;
        info.obj = cell;
    }
    if (RectTransform* rt = RectOf(cell)) rt->SetAnchoredPosition({info.pos.x, info.pos.y});
    // Must precede Func, which reads the slot index back from the name.
    cell->name = std::to_string(i);
    SetActive(cell, true);
    Func(m_FuncCallBackFunc, cell, false);
}

void LoopScrollView::UpdateList() {
    for (const CellInfo& info : m_CellInfos)
        if (GameObject* cell = info.obj.get())
            if (!IsOutRange(IsVertical() ? info.pos.y : info.pos.x)) Func(m_FuncCallBackFunc, cell, true);
}

void LoopScrollView::UpdateCell(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_CellInfos.size()) {
        engine::Debug::LogError("LoopScrollView.UpdateCell: no slot " + std::to_string(index));
        return;
    }
    const CellInfo& info = m_CellInfos[static_cast<std::size_t>(index)];
    // A slot out of view is skipped without an error; the callback fills it when it scrolls in.
    if (GameObject* cell = info.obj.get())
        if (!IsOutRange(IsVertical() ? info.pos.y : info.pos.x)) Func(m_FuncCallBackFunc, cell, true);
}

// The cells stay and still move with the scrolling, but nothing fills them until Init sets a
// callback again.
void LoopScrollView::DisposeAll() { m_FuncCallBackFunc = nullptr; }

void LoopScrollView::ScrollRectListener(Vector2) { UpdateCheck(); }

void LoopScrollView::UpdateCheck() {
    // Scroll events can arrive between Init and the first ShowList, when there are no slots yet.
    if (!m_IsInited) return;
    // Cells that left the view go back first, so a jump towards the start (whose new slots come
    // before the old ones) reuses them instead of making copies: the pool stays one view's worth.
    std::vector<std::size_t> entering;
    // Each scroll event walks the whole list, so the cost grows with the number of entries, not of
    // visible cells.
    for (std::size_t i = 0; i < m_CellInfos.size(); ++i) {
        CellInfo& info = m_CellInfos[i];
        const bool out = IsOutRange(IsVertical() ? info.pos.y : info.pos.x);
        if (out && info.obj) {
            SetPoolsObj(info.obj.get());
            info.obj = nullptr;
        } else if (!out && !info.obj) {
            entering.push_back(i);
        }
    }
    for (std::size_t i : entering) {
        CellInfo& info = m_CellInfos[i];
        GameObject* cell = GetPoolsObj();
        // Null means the template is gone; the slots left over stay empty and are tried again at
        // the next scroll event.
        if (!cell) return;
        if (RectTransform* rt = RectOf(cell)) rt->SetAnchoredPosition({info.pos.x, info.pos.y});
        cell->name = std::to_string(i);
        info.obj = cell;
        Func(m_FuncCallBackFunc, cell, false);
    }
}

bool LoopScrollView::IsOutRange(float pos) const {
    const RectTransform* content = m_ContentRectTrans.get();
    const RectTransform* view = rectTrans.get();
    if (!content || !view) return true;
    const Vector2 anchored = content->anchoredPosition();
    if (IsVertical()) {
        // The sum is the cell's upper edge relative to the view's. Scrolled by 250 with cells 100
        // high, a slot at -220 gives 30 and is partly visible, while one at -110 gives 140 and is
        // out. A cell just touching the border counts as in range.
        const float t = anchored.y + pos;
        return t > m_CellObjectHeight || t < -view->rect().height;
    }
    const float t = anchored.x + pos;
    return t < -m_CellObjectWidth || t > view->rect().width;
}

GameObject* LoopScrollView::GetPoolsObj() {
    GameObject* cell = nullptr;
    while (!cell && !poolsObj.empty()) {
        cell = poolsObj.back().get();  // null once destroyed: a new copy takes its place
        poolsObj.pop_back();
        if (cell && cell->IsDestroyPending()) cell = nullptr;
    }
    if (!cell) {
        GameObject* model = m_CellGameObject.get();
        if (!model) {
            engine::Debug::LogError("LoopScrollView " + gameObject()->name + " lost its cell template");
            return nullptr;
        }
        cell = engine::Instantiate(*model);
    }
    if (GameObject* content = m_Content.get()) cell->transform()->SetParent(content->transform(), false);
    cell->transform()->SetLocalScale({1, 1, 1});
    SetActive(cell, true);
    return cell;
}

void LoopScrollView::SetPoolsObj(GameObject* cell) {
    if (!cell) return;
    // There is no check for duplicates: a caller that keeps its slot has to clear the slot's obj,
    // or one cell would be both in use and free.
    poolsObj.emplace_back(cell);
    SetActive(cell, false);
}

void LoopScrollView::Func(const CellCallback& callBack, GameObject* cell, bool /*isUpdate*/) {
    const std::string& name = cell->name;
    std::int32_t index = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    // The whole name has to be a number: "12" gives slot 12, while "12a" stops early and is
    // refused.
    if (ec != std::errc{} || end != name.data() + name.size()) {
        // The callback must keep the name the list gave the cell; without it the entry is unknown.
        engine::Debug::LogError("LoopScrollView: cell name \"" + name + "\" is not a slot index");
        return;
    }
    if (callBack) callBack(cell, index);
}

void LoopScrollView::OnDragListener(Vector2) {
    engine::ScrollRect* scroll = m_ScrollRect.get();
    const RectTransform* view = rectTrans.get();
    if (!scroll || !view) return;
    const float p =
        IsVertical() ? scroll->verticalNormalizedPosition() : scroll->horizontalNormalizedPosition();
    const float overflow =
        IsVertical() ? m_ContentHeight - view->rect().height : m_ContentWidth - view->rect().width;
    GameObject* first = m_PointingFirstArrow.get();
    GameObject* last = m_PointingEndArrow.get();
    // A content of 305 in a view of 300 overflows by 5, too little for arrows; a list that fits
    // gives a negative value and lands here too.
    if (overflow < 10) {
        SetActive(first, false);
        SetActive(last, false);
    } else if (p >= 0.9f) {
        SetActive(first, false);
        SetActive(last, true);
    } else {
        SetActive(first, true);
        // Between 0.1 and 0.9 both arrows show; at 0.1 or below only the first stays.
        SetActive(last, p > 0.1f);
    }
}

}  // namespace Common
