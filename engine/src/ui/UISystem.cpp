#include "engine/ui/UISystem.h"

#include "UIDrawing.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

// Sibling indices from the top of the scene: compares objects in hierarchy order.
std::vector<int> HierarchyPath(const Transform* t) {
    std::vector<int> path;
    for (; t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

Rect ScreenBounds(const Vector2 c[4]) {
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

bool HasClip(const GameObject* go) {
    for (auto* m : go->GetComponents<RectMask2D>())
        if (m->isActiveAndEnabled()) return true;
    for (auto* m : go->GetComponents<Mask>())
        if (m->isActiveAndEnabled()) return true;
    return false;
}

bool HidesGraphic(const GameObject* go) {
    for (auto* m : go->GetComponents<Mask>())
        if (m->isActiveAndEnabled() && !m->showMaskGraphic) return true;
    return false;
}

void Visit(const Transform* t, UIDrawState state, CanvasGroup::State groups, std::vector<UISystem::Entry>& out) {
    const GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (!g->isActiveAndEnabled()) continue;
        if (g->ignoreParentGroups) groups = {};
        groups.alpha *= g->alpha;
        groups.interactable = groups.interactable && g->interactable;
        groups.blocksRaycasts = groups.blocksRaycasts && g->blocksRaycasts;
    }
    state.alpha = groups.alpha;
    bool hide = HidesGraphic(go);
    for (Graphic* g : go->GetComponents<Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        UISystem::Entry e{g, state, groups.blocksRaycasts};
        if (hide) e.state.alpha = 0;  // still there for the pointer, not drawn
        out.push_back(e);
    }
    if (HasClip(go)) {
        if (auto* rt = dynamic_cast<const RectTransform*>(t)) {
            Vector3 w[4];
            rt->GetWorldCorners(w);
            Vector2 s[4];
            for (int i = 0; i < 4; ++i) s[i] = RectTransformUtility::WorldToScreenPoint(state.camera, w[i]);
            Rect own = ScreenBounds(s);
            state.clip = state.clipped ? Rect::Intersect(state.clip, own) : own;
            state.clipped = true;
        }
    }
    for (const Transform* c : t->children()) Visit(c, state, groups, out);
}

}  // namespace

UISystem::UISystem() = default;
UISystem::~UISystem() = default;

Vector2 UISystem::screenSize() const { return screen_; }

void UISystem::SetScreenSize(Vector2 size) {
    screen_ = size;
    screenSet_ = true;
    FitCanvases();
}

void UISystem::FitCanvases() {
    auto snapshot = canvases_;
    for (Canvas* c : snapshot) c->FitScreen(screen_);
}

void UISystem::Register(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
}
void UISystem::Unregister(Canvas* c) { std::erase(canvases_, c); }
void UISystem::Register(ScrollRect* s) {
    if (std::find(scrollRects_.begin(), scrollRects_.end(), s) == scrollRects_.end()) scrollRects_.push_back(s);
}
void UISystem::Unregister(ScrollRect* s) { std::erase(scrollRects_, s); }
void UISystem::Register(Selectable* s) {
    if (std::find(selectables_.begin(), selectables_.end(), s) == selectables_.end()) selectables_.push_back(s);
}
void UISystem::Unregister(Selectable* s) { std::erase(selectables_, s); }

const std::vector<InputField*> UISystem::inputFields() const {
    std::vector<InputField*> out;
    for (Selectable* s : selectables_)
        if (auto* f = dynamic_cast<InputField*>(s)) out.push_back(f);
    return out;
}

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<std::pair<Canvas*, std::vector<int>>> roots;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.emplace_back(c, HierarchyPath(c->transform()));
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
        return a.second < b.second;
    });
    std::vector<Canvas*> out;
    for (auto& r : roots) out.push_back(r.first);
    return out;
}

std::vector<UISystem::Entry> UISystem::CollectGraphics(const Canvas* canvas) const {
    std::vector<Entry> out;
    UIDrawState state;
    state.canvas = canvas;
    state.camera = canvas->eventCamera();
    const Transform* parent = canvas->transform()->parent();
    CanvasGroup::State groups = parent ? CanvasGroup::Resolve(parent->gameObject()) : CanvasGroup::State{};
    Visit(canvas->transform(), state, groups, out);
    return out;
}

UIDrawList UISystem::BuildDrawList() const {
    UIDrawList list;
    for (Canvas* c : SortedCanvases()) {
        for (const Entry& e : CollectGraphics(c)) {
            if (e.state.alpha <= 0) continue;
            std::size_t first = list.size();
            UIDrawList made;
            Guarded("UI graphic", [&] { e.graphic->Populate(made, e.state); });
            for (const UIDrawCommand& cmd : made) detail::ExpandMaskShapes(cmd, list);
            // Nothing to see: fully transparent, or wholly outside its clip.
            auto end = std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(),
                                      [](const UIDrawCommand& cmd) {
                                          if (cmd.color.a <= 0) return true;
                                          if (!cmd.clipped) return false;
                                          Rect b = ScreenBounds(cmd.corners);
                                          Rect i = Rect::Intersect(b, cmd.clip);
                                          return i.width <= 0 || i.height <= 0;
                                      });
            list.erase(end, list.end());
        }
    }
    return list;
}

void UISystem::BeginFrame() {
    FitCanvases();
    std::vector<PointerSample> pointers;
    pointers.swap(queuedPointers_);
    std::string text;
    text.swap(queuedText_);
    std::vector<EventSystem::EditKey> keys;
    keys.swap(queuedKeys_);
    EventSystem* es = EventSystem::current();
    if (!es) return;
    es->ProcessPointers(pointers);
    if (!text.empty()) es->ProcessText(text);
    for (auto k : keys) es->ProcessKey(k);
}

void UISystem::LateFrame() {
    float dt = Time::unscaledDeltaTime();
    std::vector<Ref<ScrollRect>> scrolls(scrollRects_.begin(), scrollRects_.end());
    for (auto& s : scrolls)
        if (ScrollRect* p = s.get()) Guarded("ScrollRect", [&] { p->Tick(dt); });
    std::vector<Ref<Selectable>> sels(selectables_.begin(), selectables_.end());
    for (auto& s : sels)
        if (Selectable* p = s.get()) {
            p->UpdateVisualState();
            if (auto* f = dynamic_cast<InputField*>(p)) f->Tick(dt);
        }
}

void UISystem::SetTextInput(bool on) { textInput_ = on; }

void UISystem::Render() { lastDrawList_ = BuildDrawList(); }

}  // namespace engine
