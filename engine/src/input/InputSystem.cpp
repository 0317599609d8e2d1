/*
 * Turns queued input events into per-frame state. The Inject and Feed methods only append to the
 * queue; BeginFrame clears the last frame's edges, applies events in arrival order and then works
 * out deltas and phases. An event that would hide an edge already shown this frame stays at the
 * front and ends the pass, so a quick press and release are seen in two successive frames. With
 * mouse-as-touch on, button 0 also plays a finger, through the same ApplyTouch path as real
 * touches.
 */
#include "engine/input/InputSystem.h"

#include <limits>

namespace engine {
namespace {
// The device id under which the mouse plays a touch; it prefers finger id 0.
constexpr std::int64_t kMouseFinger = std::numeric_limits<std::int64_t>::min();

bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }
}  // namespace

// Call once per frame, after events have been queued and before game code reads input: the down,
// up, text and wheel values describe only the events this call applies.
void InputSystem::BeginFrame() {
    // Last frame's ended touches go; the rest start this frame stationary.
    std::vector<Touch> kept;
    // touchStart_ runs parallel to touches_: entry i is where touch i stood when the frame began.
    // Whatever adds to one must add to the other.
    touchStart_.clear();
    for (Touch t : touches_) {
        if (IsOver(t.phase)) continue;
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
        kept.push_back(t);
        touchStart_.push_back(t.position);
    }
    touches_ = std::move(kept);
    down_.fill(false);
    up_.fill(false);
    keysDown_.clear();
    keysUp_.clear();
    text_.clear();
    wheel_ = 0;
    mouseAtStart_ = mouse_;

    while (!queue_.empty()) {
        // A refused event blocks all those behind it, even of other kinds, which keeps the arrival
        // order. Press, release, press in one batch gives down in this frame, up in the next and
        // down again in the third.
        if (!Apply(queue_.front())) break;
        queue_.pop_front();
    }

    for (std::size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        // A new touch has no earlier position in this frame, so it keeps phase Began and a zero
        // delta even if it moved after landing.
        if (t.phase == TouchPhase::Began) continue;
        t.deltaPosition = t.position - touchStart_[i];
        // The phase comes from the net movement: a touch that leaves and returns to its start
        // within the frame stays Stationary. An ended touch gets its last delta but keeps its
        // phase.
        if (t.phase == TouchPhase::Stationary && !(t.position == touchStart_[i])) t.phase = TouchPhase::Moved;
    }
    mouseDelta_ = mouse_ - mouseAtStart_;
}

// Returns false when the event must wait for the next frame, and true when it is used up, which
// includes events that are ignored. Every false return must come before any state is changed,
// because the same event is applied again later.
bool InputSystem::Apply(const Event& e) {
    switch (e.kind) {
        case Kind::MouseMove:
            mouse_ = e.position;
            // The mouse has a device id only while its touch is down, so hovering moves no touch.
            if (mouseAsTouch_ && deviceIds_.count(kMouseFinger)) {
                Event move = Make(Kind::Touch);
                move.phase = TouchPhase::Moved;
                move.deviceFinger = true;
                move.finger = kMouseFinger;
                move.position = mouse_;
                ApplyTouch(move);
            }
            return true;
        case Kind::MouseButton: {
            int b = e.button;
            if (e.down) {
                // A press of a button already held is dropped, so it shows no second down edge.
                if (held_[b]) return true;
                if (up_[b]) return false;  // released this frame: the new press shows next frame
                held_[b] = down_[b] = true;
            } else {
                if (!held_[b]) return true;
                if (down_[b]) return false;  // pressed this frame: the release shows next frame
                held_[b] = false;
                up_[b] = true;
            }
            // A press that came from a finger is left out, because the finger's own event already
            // makes a touch and this would add a second one.
            if (mouseAsTouch_ && b == 0 && !e.fromFinger) {
                Event t = Make(Kind::Touch);
                t.phase = e.down ? TouchPhase::Began : TouchPhase::Ended;
                t.deviceFinger = true;
                t.finger = kMouseFinger;
                t.position = mouse_;
                // The result can be ignored: a mouse touch begins in the frame of its press, and a
                // release in that same frame was already held back above.
                ApplyTouch(t);
            }
            return true;
        }
        case Kind::Wheel:
            wheel_ += e.amount;
            return true;
        case Kind::Key: {
            // Repeats set no down edge but still go on to the text step below, so holding
            // Backspace keeps deleting.
            if (e.down && !e.repeat) {
                if (keysHeld_.count(e.key) == 0) {
                    if (keysUp_.count(e.key)) return false;
                    keysHeld_.insert(e.key);
                    keysDown_.insert(e.key);
                }
            } else if (!e.down) {
                if (keysHeld_.count(e.key) == 0) return true;
                if (keysDown_.count(e.key)) return false;
                keysHeld_.erase(e.key);
                keysUp_.insert(e.key);
                return true;
            }
            // Backspace and Enter are added here from key events, in order with the typed text
            // around them.
            if (textActive_) {
                if (e.key == KeyCode::Backspace) text_ += '\b';
                if (e.key == KeyCode::Return || e.key == KeyCode::KeypadEnter) text_ += '\n';
            }
            return true;
        }
        case Kind::Text:
            text_ += e.text;
            return true;
        case Kind::Touch:
            return ApplyTouch(e);
    }
    return true;
}

// Finds only touches still down. The pointer goes into touches_, so it must not be kept across a
// push_back.
Touch* InputSystem::FindTouch(int id) {
    for (Touch& t : touches_)
        if (t.fingerId == id && !IsOver(t.phase)) return &t;
    return nullptr;
}

// Gives the preferred id if it is free, otherwise the smallest free one; a negative preference
// means none. With ids 0 and 2 in use, the answer is 1.
int InputSystem::FreeId(int preferred) const {
    auto used = [this](int id) {
        for (const Touch& t : touches_)
            if (t.fingerId == id) return true;  // ended ones too: an id is not reused within a frame
        return false;
    };
    if (preferred >= 0 && !used(preferred)) return preferred;
    int id = 0;
    while (used(id)) ++id;
    return id;
}

// Device fingers are translated through deviceIds_ to small ids, while injected touches use their
// finger number as the id directly. An id of -1 means the device finger is not down.
bool InputSystem::ApplyTouch(const Event& e) {
    int id = -1;
    if (e.deviceFinger) {
        auto it = deviceIds_.find(e.finger);
        if (it != deviceIds_.end()) id = it->second;
    } else {
        id = static_cast<int>(e.finger);
    }

    if (e.phase == TouchPhase::Began) {
        if (e.deviceFinger) {
            if (id >= 0) return true;  // already down
            id = FreeId(e.finger == kMouseFinger ? 0 : -1);
            deviceIds_[e.finger] = id;
        } else {
            if (FindTouch(id)) return true;
            // No live touch has this id, so a match here is one that ended this frame. Waiting
            // avoids two entries with the same id.
            for (const Touch& t : touches_)
                if (t.fingerId == id) return false;  // this id ended this frame
        }
        touches_.push_back(Touch{id, e.position, {}, TouchPhase::Began});
        touchStart_.push_back(e.position);
        // Stays true once set; touches played by the mouse do not count.
        touchSupported_ = touchSupported_ || !(e.deviceFinger && e.finger == kMouseFinger);
        return true;
    }

    Touch* t = id >= 0 ? FindTouch(id) : nullptr;
    if (!t) return true;  // a move or release of a finger we never saw go down
    if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
        t->position = e.position;
        return true;
    }
    if (t->phase == TouchPhase::Began) return false;  // began this frame: it ends next frame
    t->position = e.position;
    t->phase = e.phase;
    // The device finger can now get a new id on its next press. The ended touch stays listed until
    // the next frame, so FreeId still avoids its id.
    if (e.deviceFinger) deviceIds_.erase(e.finger);
    return true;
}

void InputSystem::InjectMouseMove(Vector2 position) {
    Event e = Make(Kind::MouseMove);
    e.position = position;
    queue_.push_back(std::move(e));
}

void InputSystem::InjectMouseButton(int button, bool down) {
    // Checked before queueing, because Apply uses the button as an array index without a test.
    if (!Valid(button)) return;
    Event e = Make(Kind::MouseButton);
    e.button = button;
    e.down = down;
    queue_.push_back(std::move(e));
}

void InputSystem::InjectMouseButton(int button, bool down, Vector2 position, bool fromFinger) {
    if (!Valid(button)) return;
    // The move goes in first, because Apply places a mouse touch at mouse_ rather than at a
    // position in the button event.
    InjectMouseMove(position);
    Event e = Make(Kind::MouseButton);
    e.button = button;
    e.down = down;
    e.fromFinger = fromFinger;
    queue_.push_back(std::move(e));
}

void InputSystem::InjectWheel(float notches) {
    Event e = Make(Kind::Wheel);
    e.amount = notches;
    queue_.push_back(std::move(e));
}

void InputSystem::InjectKey(KeyCode key, bool down, bool repeat) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    Event e = Make(Kind::Key);
    e.key = key;
    e.down = down;
    e.repeat = repeat && down;
    queue_.push_back(std::move(e));
}

void InputSystem::InjectText(std::string utf8) {
    if (utf8.empty()) return;
    Event e = Make(Kind::Text);
    e.text = std::move(utf8);
    queue_.push_back(std::move(e));
}

void InputSystem::InjectTouch(int fingerId, TouchPhase phase, Vector2 position) {
    if (fingerId < 0) return;
    Event e = Make(Kind::Touch);
    e.finger = fingerId;
    e.phase = phase;
    e.position = position;
    queue_.push_back(std::move(e));
}

void InputSystem::FeedDeviceTouch(std::int64_t deviceFinger, TouchPhase phase, Vector2 position) {
    // This value is reserved for the mouse's own touch, so a device finger may not use it.
    if (deviceFinger == kMouseFinger) return;
    Event e = Make(Kind::Touch);
    e.deviceFinger = true;
    e.finger = deviceFinger;
    e.phase = phase;
    e.position = position;
    queue_.push_back(std::move(e));
}

// The flag changes at once, but the cancel goes through the queue and shows in the next frame.
// Turning this on while button 0 is held makes no touch until the next press.
void InputSystem::SetMouseAsTouch(bool on) {
    if (mouseAsTouch_ == on) return;
    mouseAsTouch_ = on;
    if (!on && deviceIds_.count(kMouseFinger)) {
        // The press in progress no longer stands for a finger.
        Event e = Make(Kind::Touch);
        e.deviceFinger = true;
        e.finger = kMouseFinger;
        e.phase = TouchPhase::Canceled;
        e.position = mouse_;
        queue_.push_back(std::move(e));
    }
}

// The flag is set even without a handler, so Backspace and Enter still add characters when no
// platform text entry is attached.
void InputSystem::StartTextInput() {
    textActive_ = true;
    if (textHandler_) textHandler_(true);
}

void InputSystem::StopTextInput() {
    textActive_ = false;
    if (textHandler_) textHandler_(false);
}

}  // namespace engine
