#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Barrier.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled };

// One pointer (the mouse, or a finger) as the event system sees it this frame.
struct PointerSample {
    int id = 0;
    Vector2 position;
    PointerPhase phase = PointerPhase::Stationary;
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Vector2 screenPosition;
    int depth = 0;  // 0 for the topmost hit
    bool isValid() const { return gameObject != nullptr; }
};

// What a handler hears about a pointer. Object pointers are valid for the call only.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    GameObject* pointerPress = nullptr;  // the object that took the press
    GameObject* pointerDrag = nullptr;   // the object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
    // A handler of the potential drag may clear it so dragging starts with the first move.
    bool useDragThreshold = true;
    const Camera* pressEventCamera = nullptr;
    const Camera* enterEventCamera = nullptr;
};

// Handler interfaces, found by dynamic_cast on the hit object or its nearest ancestor that has one.
struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The selected control loses the selection (another press elsewhere).
struct IDeselectHandler : virtual IEventSystemHandler {
    virtual void OnDeselect() = 0;
};

enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit, Cancel };

// The selected control takes typed text and editing keys.
struct ITextInputHandler : virtual IEventSystemHandler {
    virtual void OnTextInput(const std::string& utf8) = 0;
    virtual void OnEditKey(EditKey key) = 0;
};

// A component on a graphic's object or above it may refuse a point that lies inside the rectangle
// (a mask with a hole lets the pointer through there).
struct ICanvasRaycastFilter {
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) = 0;
};

// Turns pointers into UI events: raycasts from a screen point into the graphics, topmost first,
// and sends down, up, click, begin drag, drag and end drag to the handlers. A press that moves
// further than the drag threshold becomes a drag: the pressed control gets its up and no click,
// and the drag goes to the nearest drag handler above the press (an enclosing scroll view).
class EventSystem : public Behaviour {
    ZORBEL_COMPONENT(EventSystem)
public:
    EventSystem() = default;
    EventSystem(const EventSystem& o) : Behaviour(o), pixelDragThreshold(o.pixelDragThreshold) {}
    ~EventSystem() override;

    // The event system that runs: the one enabled last. None when the scene has none.
    static EventSystem* current();

    // In pixels of the 1080 x 1920 reference, scaled with the overlay canvases (5 px on a 540 x 960
    // window), so a finger needs the same travel on every screen.
    int pixelDragThreshold = 10;
    float ScaledDragThreshold() const;

    // Every graphic under the point, topmost first.
    void RaycastAll(Vector2 screenPoint, std::vector<RaycastResult>& results) const;
    static void RaycastAllCanvases(Vector2 screenPoint, std::vector<RaycastResult>& results);
    // Whether the pointer (-1: the mouse, or the first touch) lay over a UI graphic when the pointers
    // were last processed.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);

    // One frame of pointers, in the order they were reported.
    void ProcessPointers(const std::vector<PointerSample>& pointers);
    // Typed text and editing keys go to the selected control.
    void ProcessText(const std::string& utf8);
    using EditKey = engine::EditKey;
    void ProcessKey(EditKey key);

    // Finds the nearest object from `go` upwards with a handler of type H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (FindHandler<H>(t->gameObject())) return t->gameObject();
        return nullptr;
    }
    template <class H>
    static H* FindHandler(GameObject* go) {
        if (!go) return nullptr;
        for (auto& c : go->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && !b->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) return h;
        }
        return nullptr;
    }
    // Sends to every running handler of type H on `go`.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& call);

protected:
    void EngineActivate(bool running) override;

private:
    struct PointerState {
        PointerEventData data;
        Ref<GameObject> press, drag, clickTarget;
        bool pressed = false;
        bool over = false;
        bool present = false;
    };
    void HandlePress(PointerState& s);
    void HandleRelease(PointerState& s);
    void HandleMove(PointerState& s);
    void Refresh(PointerState& s);

    std::map<int, PointerState> pointers_;
    Ref<GameObject> selected_;
    int lastPointer_ = -1;
};

template <class H, class F>
bool EventSystem::Execute(GameObject* go, F&& call) {
    if (!go) return false;
    std::vector<Ref<Component>> targets;
    for (auto& c : go->components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && !b->isActiveAndEnabled()) continue;
        if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    }
    for (auto& r : targets)
        if (Component* c = r.get())
            Guarded("UI event handler", [&] { call(*dynamic_cast<H*>(c)); });
    return !targets.empty();
}

}  // namespace engine
