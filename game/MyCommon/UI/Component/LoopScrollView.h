#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace Common {

enum class ScrollView_Direction { Horizontal = 0, Vertical = 1 };

// A scroll list of any length drawn with only the cells that fit in its view. It sits on the object of
// a scroll view control and lays one slot per entry into that control's content, m_Row cells a line.
// A cell that scrolls out of view goes back to a pool and serves the next slot that comes in; each
// placed cell is named after its slot's index and handed to the owner's callback to be filled.
class LoopScrollView : public engine::Behaviour,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
    ZORBEL_COMPONENT(LoopScrollView)
  public:
    using CellCallback = std::function<void(engine::GameObject* cell, std::int32_t index)>;

    struct CellInfo {
        engine::Vector3 pos;  // offset from the content's top-left corner, y upwards
        engine::Ref<engine::GameObject> obj;
    };

    LoopScrollView() = default;
    // What a copy takes from its template; the object references among them are remapped.
    static constexpr auto CopiedFields() {
        return engine::Fields(&LoopScrollView::m_PointingFirstArrow, &LoopScrollView::m_PointingEndArrow,
                              &LoopScrollView::m_Direction, &LoopScrollView::m_IsShowArrow,
                              &LoopScrollView::m_Row, &LoopScrollView::m_Spacing,
                              &LoopScrollView::m_CellGameObject);
    }
    LoopScrollView(const LoopScrollView& o) : engine::Behaviour(o) { CopiedFields().Copy(*this, o); }
    void OnCloned(const engine::CloneMap& map) override { CopiedFields().Remap(*this, map); }

    // Editor data.
    engine::Ref<engine::GameObject> m_PointingFirstArrow;
    engine::Ref<engine::GameObject> m_PointingEndArrow;
    ScrollView_Direction m_Direction = ScrollView_Direction::Horizontal;
    bool m_IsShowArrow = false;  // the arrows follow whether arrow objects are set
    // 如果为水平则表每列多少个，垂直则每行多少Item
    std::int32_t m_Row = 1;
    float m_Spacing = 0;
    // 要提前放在Content中，运行时会自动删除
    engine::Ref<engine::GameObject> m_CellGameObject;

    // Sets the cell callback; the first call also sets the list up.
    virtual void Init(CellCallback callBack);
    // Lays out `num` slots and shows the cells in view (filled in ascending index order).
    virtual void ShowList(std::int32_t num);
    // Calls the callback again for every slot in view that has a cell.
    virtual void UpdateList();
    void UpdateCell(std::int32_t index);
    void UpdateSize();
    void DisposeAll();
    static void SetActive(engine::GameObject* obj, bool isActive);

    void OnBeginDrag(engine::PointerEventData&) override {}
    void OnDrag(engine::PointerEventData&) override {}
    void OnEndDrag(engine::PointerEventData&) override {}

    // What the list holds, for the owner and for checks.
    const std::vector<CellInfo>& cellInfos() const { return m_CellInfos; }
    std::int32_t minIndex() const { return m_MinIndex; }
    std::int32_t maxIndex() const { return m_MaxIndex; }
    std::size_t poolSize() const { return poolsObj.size(); }
    engine::ScrollRect* scrollRect() const { return m_ScrollRect.get(); }

  protected:
    void OnDestroy() override { DisposeAll(); }

    virtual void ScrollRectListener(engine::Vector2 value);
    virtual engine::GameObject* GetPoolsObj();
    virtual void SetPoolsObj(engine::GameObject* cell);
    bool IsOutRange(float pos) const;
    void Func(const CellCallback& callBack, engine::GameObject* cell, bool isUpdate);
    void OnDragListener(engine::Vector2 value);

    CellCallback m_FuncCallBackFunc;
    engine::Ref<engine::RectTransform> rectTrans;
    float m_PlaneWidth = 0, m_PlaneHeight = 0;
    float m_ContentWidth = 0, m_ContentHeight = 0;
    float m_CellObjectWidth = 0, m_CellObjectHeight = 0;
    engine::Ref<engine::GameObject> m_Content;
    engine::Ref<engine::RectTransform> m_ContentRectTrans;
    std::vector<CellInfo> m_CellInfos;
    bool m_IsInited = false;
    engine::Ref<engine::ScrollRect> m_ScrollRect;
    std::int32_t m_MaxCount = -1;
    std::int32_t m_MinIndex = -1, m_MaxIndex = -1;
    bool m_IsClearList = false;
    std::vector<engine::Ref<engine::GameObject>> poolsObj;  // used as a stack: the back is the top

  private:
    void CheckAnchor(engine::RectTransform* rectTrans);
    void UpdateCheck();
    bool IsVertical() const { return m_Direction == ScrollView_Direction::Vertical; }
    // Places a cell in slot i (taking one from the pool when the slot has none) and fills it.
    void PlaceCell(std::int32_t i, CellInfo& info);

    bool m_isInited = false;
};

}  // namespace Common
