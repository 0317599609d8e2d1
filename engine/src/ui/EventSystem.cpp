/*
 * Turns pointer samples, text and edit keys into calls on UI handlers. For each sample,
 * ProcessPointers raycasts, stores the front hit in that pointer's state, and then lets
 * HandlePress, HandleMove and HandleRelease advance it according to phase. Press and drag targets
 * are chosen at the press and kept until release, whatever lies under the pointer in between. Text
 * and keys go to the selected object alone.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {
std::vector<EventSystem*>& Running() {
    static std::vector<EventSystem*> list;
    return list;
}

// Every active filter from the graphic up to the hierarchy root must accept the point; one refusal
// is enough to drop the hit. Filters that are disabled behaviours are passed over.
bool FiltersAccept(const Graphic* g, Vector2 p, const Camera* cam) {
    for (Transform* t = g->transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject()->components()) {
            auto* f = detail::ComponentCast<ICanvasRaycastFilter>(c.get());
            if (!f) continue;
            auto* b = detail::ComponentCast<Behaviour>(c.get());
            if (b && !b->isActiveAndEnabled()) continue;
            // Starts as true, so a filter that gives no answer does not block the hit.
            bool ok = true;
            Guarded("raycast filter", [&] { ok = f->IsRaycastLocationValid(p, cam); });
            if (!ok) return false;
        }
    }
    return true;
}
}  // namespace

EventSystem::~EventSystem() { std::erase(Running(), this); }

EventSystem* EventSystem::current() {
    auto& list = Running();
    return list.empty() ? nullptr : list.back();
}

void EventSystem::EngineActivate(bool running) {
    auto& list = Running();
    // Removing first keeps the list free of duplicates, and a reactivated system moves to the
    // back, where current() looks.
    std::erase(list, this);
    if (running) list.push_back(this);
    else pointers_.clear();
}

// Scales the threshold with the canvas so a drag takes the same travel in canvas units: a
// threshold of 10 at scale 0.5 becomes 5 pixels.
float EventSystem::ScaledDragThreshold() const {
    Vector2 screen = UISystem::Find() ? UISystem::Find()->screenSize() : Vector2{1080, 1920};
    return static_cast<float>(pixelDragThreshold) * Canvas::ScaleFor(screen);
}

void EventSystem::RaycastAllCanvases(Vector2 p, std::vector<RaycastResult>& results) {
    results.clear();
    UISystem* ui = UISystem::Find();
    if (!ui) return;
    auto canvases = ui->SortedCanvases();
    // Both loops run backwards, from the last canvas and graphic in order to the first, so
    // results.front() is the hit that pointer handling uses and depth 0 belongs to it.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        auto entries = ui->CollectGraphics(canvas);
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            Graphic* g = e->graphic;
            if (!g->raycastTarget || !e->blocksRaycasts) continue;
            // The cheap tests come before the filters, which may run component code.
            if (e->state.clipped && !RectContains(e->state.clip, p)) continue;
            const Camera* cam = e->state.camera;
            if (!RectTransformUtility::RectangleContainsScreenPoint(g->rectTransform(), p, cam)) continue;
            if (!g->IsRaycastLocationValid(p, cam) || !FiltersAccept(g, p, cam)) continue;
            RaycastResult r;
            r.gameObject = g->gameObject();
            r.graphic = g;
            r.canvas = canvas;
            r.screenPosition = p;
            r.depth = static_cast<int>(results.size());
            results.push_back(r);
        }
    }
}

void EventSystem::RaycastAll(Vector2 p, std::vector<RaycastResult>& results) const { RaycastAllCanvases(p, results); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // An id of -1 with no entry of its own means the pointer processed last.
    if (it == pointers_.end() && pointerId == -1) it = pointers_.find(lastPointer_);
    return it != pointers_.end() && it->second.over;
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected_.get() == go) return;
    Ref<GameObject> old = selected_;
    // The new selection is in place before the old object hears of it, so a handler that sets the
    // same selection again returns at the top instead of recursing.
    selected_ = go;
    if (GameObject* o = old.get()) Execute<IDeselectHandler>(o, [](IDeselectHandler& h) { h.OnDeselect(); });
}

// Copies the kept references into the event data as plain pointers. Handlers can destroy objects,
// so this is repeated around the calls to keep the data from holding stale targets.
void EventSystem::Refresh(PointerState& s) {
    s.data.pointerPress = s.press.get();
    s.data.pointerDrag = s.drag.get();
}

void EventSystem::ProcessPointers(const std::vector<PointerSample>& pointers) {
    // A finger lifted last frame is gone now.
    for (auto it = pointers_.begin(); it != pointers_.end();)
        it = it->second.present ? std::next(it) : pointers_.erase(it);
    std::vector<RaycastResult> hits;
    for (const PointerSample& p : pointers) {
        PointerState& s = pointers_[p.id];
        s.data.pointerId = p.id;
        // A pointer seen for the first time has no earlier position, so its delta is zero rather
        // than a jump from the origin.
        s.data.delta = s.present ? p.position - s.data.position : Vector2{};
        s.data.position = p.position;
        s.present = true;
        lastPointer_ = p.id;
        RaycastAll(p.position, hits);
        s.data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        s.data.enterEventCamera = hits.empty() || !hits.front().canvas ? nullptr : hits.front().canvas->eventCamera();
        s.over = !hits.empty();
        switch (p.phase) {
            case PointerPhase::Began:
                if (s.pressed) HandleRelease(s);  // a lost release: close the old press first
                HandlePress(s);
                break;
            case PointerPhase::Moved:
            case PointerPhase::Stationary:
                HandleMove(s);
                break;
            case PointerPhase::Ended:
                // The final position is handled as a move first, so a fast swipe that passes the
                // threshold only in its last sample still becomes a drag instead of a click.
                HandleMove(s);
                HandleRelease(s);
                // The entry itself stays until the next ProcessPointers, so
                // IsPointerOverGameObject can still answer for this pointer after the lift.
                s.present = false;
                break;
            case PointerPhase::Canceled:
                // A cancelled press still gets its pointer-up and any end of drag, but no click.
                s.data.eligibleForClick = false;
                HandleRelease(s);
                s.present = false;
                break;
        }
    }
}

void EventSystem::HandlePress(PointerState& s) {
    PointerEventData& d = s.data;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.pressEventCamera = d.enterEventCamera;
    d.eligibleForClick = true;
    d.dragging = false;
    // Reset before the handlers run, so one that clears it during this press makes the drag start
    // without the threshold.
    d.useDragThreshold = true;
    d.delta = {};
    GameObject* hit = d.pointerCurrentRaycast.gameObject;

    // A press elsewhere takes the selection from the selected control.
    GameObject* selectable = GetEventHandler<IPointerDownHandler>(hit);
    // The selection survives only when the selected object is itself the one that takes the
    // pointer-down.
    if (selected_.get() && selected_.get() != selectable) SetSelectedGameObject(nullptr);

    GameObject* press = GetEventHandler<IPointerDownHandler>(hit);
    // An object that handles clicks but not pointer-down still has to be remembered, or the
    // release could not match it.
    if (!press) press = GetEventHandler<IPointerClickHandler>(hit);
    s.press = press;
    s.drag = GetEventHandler<IDragHandler>(hit);
    s.pressed = true;
    Refresh(s);
    if (GameObject* p = s.press.get())
        Execute<IPointerDownHandler>(p, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    Refresh(s);
    if (GameObject* g = s.drag.get())
        Execute<IInitializePotentialDragHandler>(
            g, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::HandleMove(PointerState& s) {
    if (!s.pressed) return;
    PointerEventData& d = s.data;
    Refresh(s);
    GameObject* drag = s.drag.get();
    if (!drag) return;
    if (!d.dragging) {
        Vector2 travel = d.position - d.pressPosition;
        if (d.useDragThreshold && travel.magnitude() < ScaledDragThreshold()) return;
        // The press became a drag: the pressed control lets go and will not see a click.
        if (GameObject* p = s.press.get(); p && p != drag) {
            Execute<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            // This applies when the drag belongs to another object, such as a list around a
            // button. An object handling both keeps its press and can still be clicked on release.
            d.eligibleForClick = false;
            s.press = nullptr;
            Refresh(s);
        }
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // The target is read again because OnBeginDrag may have destroyed it.
    if (GameObject* g = s.drag.get()) {
        Refresh(s);
        Execute<IDragHandler>(g, [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

void EventSystem::HandleRelease(PointerState& s) {
    if (!s.pressed) return;
    PointerEventData& d = s.data;
    Refresh(s);
    GameObject* press = s.press.get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickUnder = GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject);
    // A click needs the release to land on the same handler as the press. IsAlive is checked
    // because OnPointerUp has already run and may have destroyed the object.
    if (press && d.eligibleForClick && press == clickUnder && IsAlive(press))
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        if (GameObject* g = s.drag.get()) Execute<IEndDragHandler>(g, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.eligibleForClick = false;
    // Clearing pressed turns further moves and releases into no-ops until the next press.
    s.pressed = false;
    s.press = nullptr;
    s.drag = nullptr;
    Refresh(s);
}

void EventSystem::ProcessText(const std::string& utf8) {
    GameObject* sel = selected_.get();
    if (!sel) return;
    Execute<ITextInputHandler>(sel, [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void EventSystem::ProcessKey(EditKey key) {
    if (GameObject* sel = selected_.get())
        Execute<ITextInputHandler>(sel, [&](ITextInputHandler& h) { h.OnEditKey(key); });
}

}  // namespace engine
