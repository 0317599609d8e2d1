/*
 * Builds a small UI scene for a test and plays pointer input into it. SetUp fixes the screen size,
 * then creates the event system and a root canvas; the helpers hang rectangles and images under
 * that canvas or a given parent. Input helpers end in Pointer, which queues one event and runs one
 * frame, so its effects can be checked right after the call.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"

namespace test {

// A 540 x 960 window with an overlay canvas (scale 0.5 from the 1080 x 1920 reference) and an
// event system; pointers are handed to the UI module frame by frame.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        engine::UISystem::Instance().SetScreenSize({540, 960});
        events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        canvas = MakeCanvas("Canvas");
    }

    engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* go = engine::GameObject::Create(name);
        go->ReplaceTransform<engine::RectTransform>();
        auto* c = go->AddComponent<engine::Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }

    // A rectangle under `parent` (the canvas when null), centred on its anchors by default.
    engine::RectTransform* Rect(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                                engine::Vector2 size, engine::Vector2 anchorMin = {0.5f, 0.5f},
                                engine::Vector2 anchorMax = {0.5f, 0.5f}) {
        auto* go = engine::GameObject::Create(name);
        auto* rt = go->ReplaceTransform<engine::RectTransform>();
        rt->SetParent(parent ? parent : canvas->transform(), false);
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    engine::Image* Img(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size) {
        return Rect(name, parent, pos, size)->gameObject()->AddComponent<engine::Image>();
    }

    // Canvas units (centre origin) to screen pixels at 540 x 960.
    static engine::Vector2 Screen(engine::Vector2 canvasPoint) {
        // The origin moves to the window's centre and lengths halve: (100, -200) becomes (320,
        // 380).
        return {270 + canvasPoint.x * 0.5f, 480 + canvasPoint.y * 0.5f};
    }

    void Pointer(engine::PointerPhase phase, engine::Vector2 screen, int id = 0) {
        engine::UISystem::Instance().QueuePointer({id, screen, phase});
        rt.RunFrames(1);
    }
    void Press(engine::Vector2 s) { Pointer(engine::PointerPhase::Began, s); }
    void Move(engine::Vector2 s) { Pointer(engine::PointerPhase::Moved, s); }
    void Release(engine::Vector2 s) { Pointer(engine::PointerPhase::Ended, s); }
    // Takes two frames, one for the press and one for the release.
    void Tap(engine::Vector2 s) {
        Press(s);
        Release(s);
    }

    // Answers the name of the first raycast result only; an empty result list gives "none".
    std::string TopHit(engine::Vector2 screen) {
        std::vector<engine::RaycastResult> hits;
        events->RaycastAll(screen, hits);
        return hits.empty() ? std::string("none") : hits.front().gameObject->name;
    }

    // Built with the fixture, so the runtime exists before SetUp creates the first object. Inside
    // Rect a local of the same name hides it.
    engine::Runtime rt;
    engine::EventSystem* events = nullptr;
    engine::Canvas* canvas = nullptr;
};

}  // namespace test
