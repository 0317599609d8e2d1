#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/app/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Canvas;
class InputField;
class InputSystem;
class Renderer;
class Texture;
class ScrollRect;
class Selectable;

// The UI toolkit's engine module: fits the canvases to the window and dispatches pointer and text
// input at the start of a frame, moves scroll views and refreshes the controls after LateUpdate,
// and draws the canvases over the scene.
class UISystem : public System {
public:
    UISystem();
    ~UISystem() override;
    static UISystem& Instance() { return Runtime::Current().Get<UISystem>(); }
    static UISystem* Find() { return Runtime::HasCurrent() ? Runtime::Current().Find<UISystem>() : nullptr; }

    int order() const override { return 50; }  // after the input module
    void BeginFrame() override;
    void LateFrame() override;
    void Render() override;

    // The window in pixels.
    Vector2 screenSize() const;
    void SetScreenSize(Vector2 size);

    // Pointers and text that tests (or a platform without the input module) hand in for the next
    // frame, on top of what the input module reports.
    void QueuePointer(PointerSample p) { queuedPointers_.push_back(p); }
    void QueueText(std::string utf8) { queuedText_ += utf8; }
    void QueueKey(EventSystem::EditKey k) { queuedKeys_.push_back(k); }

    // A focused input field wants the platform's text input (an on-screen keyboard on a phone).
    void SetTextInput(bool on);
    bool textInputActive() const { return textInput_; }

    // A graphic with the state it draws and is hit with.
    struct Entry {
        Graphic* graphic;
        UIDrawState state;
        bool blocksRaycasts;
    };
    // Root canvases in drawing order (sortingOrder, then hierarchy order).
    std::vector<Canvas*> SortedCanvases() const;
    std::vector<Entry> CollectGraphics(const Canvas* canvas) const;
    // Everything the canvases draw this frame, in order.
    UIDrawList BuildDrawList() const;
    const UIDrawList& lastDrawList() const { return lastDrawList_; }
    // Draws the canvases into `target`, fitted to its size (the render module calls it after the
    // scene's sprites).
    void Draw(Renderer& target);

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    // A running canvas's rectangle (or one above it) moved: fitted again at the next frame.
    void CanvasMoved() { refit_ = true; }
    void Register(ScrollRect* s);
    void Unregister(ScrollRect* s);
    void Register(Selectable* s);
    void Unregister(Selectable* s);
    const std::vector<InputField*> inputFields() const;

private:
    void FitCanvases();
    struct EditOp {
        std::string text;
        EditKey key;
        bool isKey;
    };
    void GatherInput(InputSystem& in, std::vector<PointerSample>& pointers, std::vector<EditOp>& edits);
    std::vector<PointerSample> pointerScratch_;
    std::vector<EditOp> editScratch_;
    bool dispatching_ = false;  // input of this frame is being handed out
    std::vector<Canvas*> canvases_;
    // The canvases are fitted again only when the window, a canvas's rectangle, or anything a fit
    // depends on (watched fields, running states, the hierarchy) changed since the last fit.
    struct FitKey {
        Vector2 screen;
        std::uint64_t looks = 0, hierarchy = 0;
        bool operator==(const FitKey&) const = default;
    };
    FitKey fittedAt_;
    bool refit_ = true;
    std::vector<Canvas*> fitScratch_;  // kept between frames so the fit allocates nothing
    std::vector<ScrollRect*> scrollRects_;
    std::vector<Selectable*> selectables_;
    std::vector<Selectable*> tickers_;  // those whose class replaces Tick
    // The epochs the controls' tints were last brought up to date at.
    std::uint64_t looksAt_ = 0, looksGroupsAt_ = 0;
    bool tickingScrolls_ = false;  // a scroll view that stops meanwhile leaves an empty slot
    std::vector<PointerSample> queuedPointers_;
    std::string queuedText_;
    std::vector<EventSystem::EditKey> queuedKeys_;
    UIDrawList lastDrawList_;
    struct CachedTexture {
        std::shared_ptr<Texture> texture;
        std::uint64_t lastUse;
    };
    std::unordered_map<std::uint64_t, CachedTexture> bitmaps_;
    std::uint64_t draws_ = 0;
    std::shared_ptr<Texture> white_;
    int drawHook_ = 0;
    Vector2 screen_{540, 960};
    bool screenSet_ = false;
    bool textInput_ = false;
};

}  // namespace engine
