/*
 * Points a guide at one target, either an interface rectangle or an object in the world, and keeps
 * it there as things move. The first LateUpdate with pending_ set runs Focus, which records the
 * current state and points with animation. Later frames compare a snapshot from SourceNow, then
 * the rectangle on screen, and point again without animation only if that rectangle has changed.
 * Where both targets are set, the world one wins.
 */
#include "UI/GuideUI/GuideFocus.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

engine::RectTransform* GuideFocus::focused() const {
    // Null until PlaceOverWorldTarget has made the placeholder.
    if (worldTarget) return placeholder.get();
    return target.get();
}

engine::RectTransform* GuideFocus::PlaceOverWorldTarget() {
    engine::Transform* world = worldTarget.get();
    engine::Camera* cam = engine::Camera::main();
    auto* self = dynamic_cast<engine::RectTransform*>(transform());
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    if (!world || !cam || !self || !canvas) return nullptr;
    // Made once as a child of the mask and then moved on later calls, so the guide keeps following
    // the same rectangle.
    if (!placeholder) {
        engine::GameObject* go = engine::GameObject::Create("GuideFocus_Target");
        auto* rt = go->ReplaceTransform<engine::RectTransform>();
        rt->SetParent(self, false);
        placeholder = rt;
    }
    engine::RectTransform* rt = placeholder.get();
    // The board object's rectangle on the screen, taken back into the mask's own units.
    const engine::Vector3 c = world->position();
    const engine::Vector3 lo = cam->WorldToScreenPoint({c.x - worldSize.x / 2, c.y - worldSize.y / 2, 0});
    const engine::Vector3 hi = cam->WorldToScreenPoint({c.x + worldSize.x / 2, c.y + worldSize.y / 2, 0});
    engine::Vector2 a, b;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(self, {lo.x, lo.y},
                                                                     canvas->eventCamera(), a);
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(self, {hi.x, hi.y},
                                                                     canvas->eventCamera(), b);
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    const engine::Rect own = self->rect();
    // Anchored to the mask's centre, so its pivot offset counts from there.
    const engine::Vector2 centreOffset{own.x + own.width / 2, own.y + own.height / 2};
    rt->SetSizeDelta({std::abs(b.x - a.x), std::abs(b.y - a.y)});
    // The local points count from the mask's pivot, the anchored position from its centre. With
    // the pivot at the left edge of a 1080 wide mask the offset is 540, so corners at 600 and 700
    // give x 110 and a width of 100.
    rt->SetAnchoredPosition({(a.x + b.x) / 2 - centreOffset.x, (a.y + b.y) / 2 - centreOffset.y});
    return rt;
}

bool GuideFocus::ScreenRect(engine::Vector2 out[2]) {
    engine::Vector3 c[4];
    if (engine::Transform* world = worldTarget.get()) {
        engine::Camera* cam = engine::Camera::main();
        if (!cam) return false;
        const engine::Vector3 p = world->position();
        // Only corners 0 and 2, the lower left and upper right, are filled, as nothing below reads
        // the other two.
        c[0] = cam->WorldToScreenPoint({p.x - worldSize.x / 2, p.y - worldSize.y / 2, 0});
        c[2] = cam->WorldToScreenPoint({p.x + worldSize.x / 2, p.y + worldSize.y / 2, 0});
    } else if (engine::RectTransform* rect = target.get()) {
        rect->GetWorldCorners(c);
    } else {
        return false;
    }
    out[0] = {c[0].x, c[0].y};
    out[1] = {c[2].x, c[2].y};
    return true;
}

void GuideFocus::Point(bool animated) {
    auto* controller = GetComponent<Common::GuideController>();
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    engine::RectTransform* rect = worldTarget ? PlaceOverWorldTarget() : target.get();
    if (!controller || !rect) {
        engine::Debug::LogError("GuideFocus " + gameObject()->name + ": nothing to point at");
        return;
    }
    if (animated)
        controller->Guide(canvas, rect, guideType, scale, time);
    else
        controller->Guide(canvas, rect, guideType);
}

GuideFocus::Source GuideFocus::SourceNow() const {
    Source s;
    if (const engine::Transform* world = worldTarget.get()) {
        s.control = world;
        s.controlVersion = world->worldVersion();
        s.worldSize = worldSize;
        // Camera values belong in the snapshot because panning, zooming or resizing moves a world
        // target on screen while the target itself stands still.
        if (const engine::Camera* cam = engine::Camera::main()) {
            s.camera = cam;
            s.cameraVersion = cam->transform()->worldVersion();
            s.cameraSize = cam->orthographicSize;
            s.width = cam->pixelWidth();
            s.height = cam->pixelHeight();
        }
    } else if (const engine::RectTransform* rect = target.get()) {
        // Its world version moves with any change to its rectangle or the one it is laid out in.
        s.control = rect;
        s.controlVersion = rect->worldVersion();
    }
    return s;
}

void GuideFocus::Focus() {
    pending_ = false;
    measured_ = SourceNow();
    // When nothing can be measured the rectangle is zeroed, so the next one measured with a real
    // size counts as a change.
    if (!ScreenRect(lastRect_)) lastRect_[0] = lastRect_[1] = {};
    Point(true);
}

void GuideFocus::LateUpdate() {
    if (pending_) {
        Focus();
        return;
    }
    Source source = SourceNow();
    if (source == measured_) return;
    // Stored even if the rectangle proves unchanged, so the same snapshot isn't measured again
    // next frame.
    measured_ = source;
    engine::Vector2 now[2];
    if (!ScreenRect(now) || (now[0] == lastRect_[0] && now[1] == lastRect_[1])) return;
    lastRect_[0] = now[0];
    lastRect_[1] = now[1];
    Point(false);
}
