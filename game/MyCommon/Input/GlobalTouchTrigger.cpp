/*
 * Recognizes down, click and drag gestures by polling the input in Update, which picks the touch
 * path or the mouse path. Each path first lets its two-finger or control-key step end the frame,
 * then works with two flags: _isTouchBegin, set by an accepted press, and _isDragBegin, set by the
 * first drag movement. Drag and release events need the first flag, so a refused press raises
 * nothing later. _IsCanTouch decides on acceptance by raycasting into the interface, with results
 * as the shared hit list.
 */
#include "MyCommon/Input/GlobalTouchTrigger.h"

#include "MyCommon/Device/OSDef.h"
#include "engine/input/Input.h"

namespace Common {

namespace {
bool PhonePath() { return OSDef::RunOS == OSDef::Android || OSDef::RunOS == OSDef::IOS; }
bool DesktopPath() { return OSDef::RunOS == OSDef::Win32 || OSDef::RunOS == OSDef::Mac; }
}  // namespace

void GlobalTouchTrigger::Init() {
    MonoSingleton<GlobalTouchTrigger>::Init();
    // The phone build reads touches only; on a desktop the mouse stands in for the finger.
    if (PhonePath()) engine::Input::SetMouseAsTouch(true);
}

void GlobalTouchTrigger::RemoveTouchListener() {
    // Raise skips an empty callback, so the gestures go on being tracked with no listener set.
    _actionClickCallBack = nullptr;
    _actionDownCallBack = nullptr;
    _actionDragBeginCallBack = nullptr;
    _actionDragCallBack = nullptr;
    _actionDragEndCallBack = nullptr;
}

void GlobalTouchTrigger::OnDestroy() {
    eventDataCurrentPosition = {};
    results.clear();
    results.shrink_to_fit();
    RemoveTouchListener();
}

bool GlobalTouchTrigger::HitTest(engine::Vector2 screen) {
    eventDataCurrentPosition.position = screen;
    // Emptied before the event system is looked up, so without one the answer is false and not the
    // hits of an earlier call.
    results.clear();
    if (engine::EventSystem* es = engine::EventSystem::current()) es->RaycastAll(screen, results);
    return !results.empty();
}

bool GlobalTouchTrigger::IsPointerOverUIObject() {
    if (!DesktopPath()) {
        int touches = engine::Input::touchCount();
        // With two fingers, one over a control is enough, and the second is tested only when the
        // first misses. No touch, or three and more, counts as not over the interface.
        if (touches == 2) {
            if (HitTest(engine::Input::GetTouch(0).position)) return true;
            return HitTest(engine::Input::GetTouch(1).position);
        }
        if (touches != 1) return false;
        return HitTest(engine::Input::GetTouch(0).position);
    }
    return HitTest(engine::Input::mousePosition());
}

bool GlobalTouchTrigger::_IsCanTouch() {
    if (isIgnoreUIThrough) {
        results.clear();
        return true;
    }
    // Without an event system the touch is refused, although HitTest alone would report no hit.
    // The ignore flag is tested earlier and accepts even then.
    if (!engine::EventSystem::current()) return false;
    return !IsPointerOverUIObject();
}

bool GlobalTouchTrigger::ComparePositionIsEquals(engine::Vector3 pos1, engine::Vector3 pos2) {
    // Each axis is compared on its own within EPSINON, so a tiny float difference does not count
    // as movement.
    engine::Vector3 d = pos1 - pos2;
    return IsEqualsZero(d.x) && IsEqualsZero(d.y) && IsEqualsZero(d.z);
}

void GlobalTouchTrigger::Update() {
    if (Stop) return;
    if (PhonePath())
        PhoneFrame();
    else if (DesktopPath())
        DesktopFrame();
}

bool GlobalTouchTrigger::phoneHandleInput() {
    if (engine::Input::touchCount() != 2) return true;
    if (!_IsCanTouch()) return false;
    engine::Touch first = engine::Input::GetTouch(0);
    engine::Touch second = engine::Input::GetTouch(1);
    // Positions are recorded only while both fingers move. Returning true for two fingers still
    // raises no gesture, as PhoneFrame goes on only with exactly one touch.
    if (first.phase == engine::TouchPhase::Moved && second.phase == engine::TouchPhase::Moved) {
        oneFingerTouchPos = first.position;
        twoFingerTouchPos = second.position;
        return false;
    }
    return true;
}

void GlobalTouchTrigger::PhoneFrame() {
    if (!phoneHandleInput()) return;
    if (engine::Input::touchCount() != 1) return;
    engine::Touch touch = engine::Input::GetTouch(0);
    engine::Vector3 pos = touch.position;
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            if (_IsCanTouch()) {
                _isTouchBegin = true;
                OnDown(pos);
                _downPosVec2 = touch.position;
            }
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            // The interface is not tested again here: an accepted press is finished wherever the
            // finger lifts.
            if (_isTouchBegin) {
                _isTouchBegin = false;
                if (_isDragBegin) {
                    OnDragEnd(pos);
                    _isDragBegin = false;
                }
                offset = pos - engine::Vector3(_downPosVec2);
                // Pressed at (100, 100) and released at (103, 104), the offset is (3, 4, 0) with
                // length 5, which still clicks. A drag that returned this close to its press
                // raises drag end first, then click.
                if (offset.magnitude() <= CLICK_RADIUS) OnClick(pos);
            }
            break;
        case engine::TouchPhase::Moved:
            if (_IsCanTouch() && _isTouchBegin && !ComparePositionIsEquals(pos, _downPosVec2)) {
                if (!_isDragBegin) {
                    // Drag begin reports the press point; OnDrag follows in the same frame with
                    // the current point, so the listener gets the first stretch of movement too.
                    OnDragBegin(_downPosVec2);
                    _isDragBegin = true;
                }
                OnDrag(pos);
            }
            break;
        case engine::TouchPhase::Stationary:
            break;
    }
}

bool GlobalTouchTrigger::editorHandleInput() {
    if (engine::Input::GetKey(engine::KeyCode::LeftControl) && engine::Input::GetMouseButton(0)) {
        if (_IsCanTouch()) oneFingerTouchPos = engine::Input::mousePosition();
        return false;
    }
    return true;
}

void GlobalTouchTrigger::DesktopFrame() {
    if (!editorHandleInput()) return;
    engine::Vector3 pointer = engine::Input::mousePosition();
    // Cleared so that z adds nothing to the offset's length or to the position comparisons.
    pointer.z = 0;
    if (engine::Input::GetMouseButtonUp(0)) {
        if (_isTouchBegin) {
            _isTouchBegin = false;
            if (_isDragBegin) {
                OnDragEnd(pointer);
                _isDragBegin = false;
            }
            offset = pointer - _downPosVec3;
            if (offset.magnitude() <= CLICK_RADIUS) OnClick(pointer);
        }
    } else if (engine::Input::GetMouseButtonDown(0)) {
        if (_IsCanTouch()) {
            _isTouchBegin = true;
            _downPosVec3 = pointer;
            OnDown(pointer);
        }
    } else if (engine::Input::GetMouseButton(0)) {
        // This branch also runs on frames where the held mouse rests. The comparison with
        // _lastDragPos drops those, as the Stationary phase does on the phone path.
        if (_IsCanTouch() && _isTouchBegin && !ComparePositionIsEquals(pointer, _downPosVec3) &&
            !ComparePositionIsEquals(pointer, _lastDragPos)) {
            if (!_isDragBegin) {
                OnDragBegin(_downPosVec3);
                _isDragBegin = true;
            }
            OnDrag(pointer);
            _lastDragPos = pointer;
        }
    }
}

}  // namespace Common
