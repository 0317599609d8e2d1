#pragma once
#include <functional>
#include <vector>

#include "MyCommon/MonoSingleton.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventSystem.h"

namespace Common {

// Turns one pointer into five gestures for one listener each: down, click, drag begin, drag and drag
// end, all with the screen position (x, y, 0). A click is a release within CLICK_RADIUS pixels of the
// press; a press over an interface control is refused, and so is everything that follows from it.
// The platform name picks touches (phones) or the mouse (desktops); a phone build on a desktop has
// the engine turn the mouse into a touch.
class GlobalTouchTrigger : public MonoSingleton<GlobalTouchTrigger> {
    ZORBEL_COMPONENT(GlobalTouchTrigger)
  public:
    using Callback = std::function<void(engine::Vector3)>;
    static constexpr const char* FullName() { return "Common.GlobalTouchTrigger"; }
    static constexpr float CLICK_RADIUS = 5;
    static constexpr float EPSINON = 1e-6f;
    // Set: the recognition does nothing.
    static inline bool Stop = false;

    GlobalTouchTrigger() = default;
    GlobalTouchTrigger(const GlobalTouchTrigger& o)
        : MonoSingleton<GlobalTouchTrigger>(o), isIgnoreUIThrough(o.isIgnoreUIThrough) {}

    void Init() override;

    // One listener per gesture: a later one replaces the earlier.
    void AddClickListener(Callback callback) { _actionClickCallBack = std::move(callback); }
    void AddDownListener(Callback callback) { _actionDownCallBack = std::move(callback); }
    void AddDragBeginListener(Callback callback) { _actionDragBeginCallBack = std::move(callback); }
    void AddDragListener(Callback callback) { _actionDragCallBack = std::move(callback); }
    void AddDragEndListener(Callback callback) { _actionDragEndCallBack = std::move(callback); }
    void RemoveTouchListener();

    void OnClick(engine::Vector3 pos) { Raise(_actionClickCallBack, pos); }
    void OnDown(engine::Vector3 pos) { Raise(_actionDownCallBack, pos); }
    void OnDragBegin(engine::Vector3 pos) { Raise(_actionDragBeginCallBack, pos); }
    void OnDrag(engine::Vector3 pos) { Raise(_actionDragCallBack, pos); }
    void OnDragEnd(engine::Vector3 pos) { Raise(_actionDragEndCallBack, pos); }

    void SetIsIgnoreUIThrough(bool ignore = false) { isIgnoreUIThrough = ignore; }
    bool IsPointerOverUIObject();

    // Set: presses over interface controls are not refused.
    bool isIgnoreUIThrough = false;
    // Release position minus press position of the last release.
    engine::Vector3 offset;
    // Recorded only: the fingers of a two-finger move, or the pointer of a control-held mouse drag.
    engine::Vector2 oneFingerTouchPos;
    engine::Vector2 twoFingerTouchPos;

    void Update() override;

  protected:
    void OnDestroy() override;

  private:
    static void Raise(const Callback& cb, engine::Vector3 pos) {
        if (cb) cb(pos);
    }
    bool _IsCanTouch();
    bool HitTest(engine::Vector2 screen);
    // False when the frame ends there.
    bool editorHandleInput();
    bool phoneHandleInput();
    void PhoneFrame();
    void DesktopFrame();
    static bool ComparePositionIsEquals(engine::Vector3 pos1, engine::Vector3 pos2);
    static bool IsEqualsZero(float f) { return f >= -EPSINON && f <= EPSINON; }

    Callback _actionClickCallBack;
    Callback _actionDownCallBack;
    Callback _actionDragBeginCallBack;
    Callback _actionDragCallBack;
    Callback _actionDragEndCallBack;
    engine::Vector3 _downPosVec3;
    engine::Vector2 _downPosVec2;
    engine::Vector3 _lastDragPos;
    bool _isDragBegin = false;
    bool _isTouchBegin = false;
    engine::PointerEventData eventDataCurrentPosition;
    std::vector<engine::RaycastResult> results;
};

}  // namespace Common
