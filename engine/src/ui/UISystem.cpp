/*
 * Runs the UI frame by frame. BeginFrame fits the canvases and passes pointers, text and keys to
 * the current EventSystem; LateFrame ticks scroll views and selectables; Draw, called from a
 * render hook, builds the draw list and paints it. The list comes from walking the sorted root
 * canvases: Visit hands alpha and clip down the hierarchy, the graphics fill in commands, and
 * those that cannot be seen are dropped. The registered components are held as raw pointers, so
 * they must be unregistered before they are destroyed.
 */
#include "engine/ui/UISystem.h"

#include "UIDrawing.h"

#include <algorithm>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "core/HierarchyEpoch.h"

namespace engine {

namespace {

// Sibling indices from the top of the scene: compares objects in hierarchy order.
std::vector<int> HierarchyPath(const Transform* t) {
    std::vector<int> path;
    for (; t; t = t->parent()) path.push_back(t->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

Rect ScreenBounds(const Vector2 c[4]) { return CornersBounds(c); }

// An active mask of either kind makes Visit clip the children of this object.
bool HasClip(const GameObject* go) {
    for (auto* m : go->GetComponents<RectMask2D>())
        if (m->isActiveAndEnabled()) return true;
    for (auto* m : go->GetComponents<Mask>())
        if (m->isActiveAndEnabled()) return true;
    return false;
}

// A hidden mask graphic concerns drawing alone: the mask goes on clipping its children.
bool HidesGraphic(const GameObject* go) {
    for (auto* m : go->GetComponents<Mask>())
        if (m->isActiveAndEnabled() && !m->showMaskGraphic) return true;
    return false;
}

// Walks parents before children, so entries further down the list are drawn on top. The state and
// groups are passed by value, which keeps what one branch changes away from its siblings. An
// inactive object ends the walk for its whole subtree.
void Visit(const Transform* t, UIDrawState state, CanvasGroup::State groups, std::vector<UISystem::Entry>& out) {
    const GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
        if (!g->isActiveAndEnabled()) continue;
        if (g->ignoreParentGroups) groups = {};
        // Alphas multiply down the tree: 0.5 on a parent and 0.8 here give 0.4. The two flags can
        // only be switched off on the way down, unless a group ignores its parents.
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
    // This comes after the object's own entries were stored, so its mask cuts the children and not
    // its own graphics.
    if (HasClip(go)) {
        if (auto* rt = detail::ComponentCast<const RectTransform>(t)) {
            Vector3 w[4];
            rt->GetWorldCorners(w);
            Vector2 s[4];
            for (int i = 0; i < 4; ++i) s[i] = RectTransformUtility::WorldToScreenPoint(state.camera, w[i]);
            // A Rect has no angle, so a rotated mask clips to the upright box around its corners.
            Rect own = ScreenBounds(s);
            // Nested masks can only narrow the area: a clip over x 0 to 100 and an own rectangle
            // over 50 to 150 leave 50 to 100.
            state.clip = state.clipped ? RectIntersect(state.clip, own) : own;
            state.clipped = true;
        }
    }
    for (const Transform* c : t->children()) Visit(c, state, groups, out);
}

}  // namespace

// The toolkit draws over everything else the render module draws.
constexpr int kDrawOrder = 1000;

// The hook captures this, so the object must stay at its address while the hook is in place.
// Without a current Runtime no hook is added.
UISystem::UISystem() {
    if (Runtime::HasCurrent())
        drawHook_ = Runtime::Current().Get<RenderModule>().AddDrawHook(kDrawOrder, [this](Renderer& r) { Draw(r); });
}

UISystem::~UISystem() = default;

Vector2 UISystem::screenSize() const { return screen_; }

// Setting a size by hand stops BeginFrame from following the render target. Draw still lays out
// for the renderer's own size while it paints.
void UISystem::SetScreenSize(Vector2 size) {
    screen_ = size;
    screenSet_ = true;
    FitCanvases();
}

// Does nothing while the screen size and both epochs are as the last fit left them and no canvas
// has come or gone since.
void UISystem::FitCanvases() {
    if (!refit_ && fittedAt_ == FitKey{screen_, detail::lookEpoch, detail::hierarchyEpoch}) return;
    // The loop runs over a copy, so a canvas added to or taken from canvases_ during a fit cannot
    // invalidate it.
    fitScratch_.assign(canvases_.begin(), canvases_.end());
    for (Canvas* c : fitScratch_) c->FitScreen(screen_);
    fitScratch_.clear();
    // What the fits themselves moved is fitted already.
    refit_ = false;
    fittedAt_ = {screen_, detail::lookEpoch, detail::hierarchyEpoch};
}

void UISystem::Register(Canvas* c) {
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    refit_ = true;
}
void UISystem::Unregister(Canvas* c) {
    std::erase(canvases_, c);
    refit_ = true;
}
void UISystem::Register(ScrollRect* s) {
    if (std::find(scrollRects_.begin(), scrollRects_.end(), s) == scrollRects_.end()) scrollRects_.push_back(s);
}
// While LateFrame walks the list, the entry is only set to null: erasing it would shift the ones
// behind it and make the walk miss one. LateFrame removes the nulls afterwards.
void UISystem::Unregister(ScrollRect* s) {
    if (!tickingScrolls_) {
        std::erase(scrollRects_, s);
        return;
    }
    ScrollRect* const none = nullptr;
    std::replace(scrollRects_.begin(), scrollRects_.end(), s, none);
}
void UISystem::Register(Selectable* s) {
    // Leaving early on a repeated registration also keeps tickers_ free of duplicates, which would
    // be ticked twice a frame.
    if (std::find(selectables_.begin(), selectables_.end(), s) != selectables_.end()) return;
    selectables_.push_back(s);
    if (s->EnginePhases() & detail::kUiTickPhase) tickers_.push_back(s);
    // As long as this differs from lookEpoch, the next LateFrame updates all the tints, the
    // newcomer's included.
    looksAt_ = 0;
}
void UISystem::Unregister(Selectable* s) {
    std::erase(selectables_, s);
    std::erase(tickers_, s);
}

const std::vector<InputField*> UISystem::inputFields() const {
    std::vector<InputField*> out;
    for (Selectable* s : selectables_)
        if (auto* f = detail::ComponentCast<InputField>(s)) out.push_back(f);
    return out;
}

// Lists the active root canvases from back to front. Nested canvases are left out because Visit
// reaches them as children of their root; listing them too would draw them twice.
std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<std::pair<Canvas*, std::vector<int>>> roots;
    for (Canvas* c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) roots.emplace_back(c, HierarchyPath(c->transform()));
    std::stable_sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
        // With equal sorting orders the hierarchy decides, comparing paths index by index: {0, 2}
        // comes before {0, 2, 1} and {0, 3}.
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
    // Groups above the canvas count as well. Resolving starts at the parent because Visit applies
    // the canvas's own groups itself.
    CanvasGroup::State groups = parent ? CanvasGroup::Resolve(parent->gameObject()) : CanvasGroup::State{};
    Visit(canvas->transform(), state, groups, out);
    return out;
}

UIDrawList UISystem::BuildDrawList() const {
    UIDrawList list;
    for (Canvas* c : SortedCanvases()) {
        for (const Entry& e : CollectGraphics(c)) {
            // This also drops the graphics that Visit hid for their mask; they stay in
            // CollectGraphics for pointer use.
            if (e.state.alpha <= 0) continue;
            // Marks where this graphic's commands begin, so the removal below looks only at them
            // and not at the whole list again.
            std::size_t first = list.size();
            UIDrawList made;
            Guarded("UI graphic", [&] { e.graphic->Populate(made, e.state); });
            for (const UIDrawCommand& cmd : made) detail::ExpandMaskShapes(cmd, list);
            // Nothing to see: fully transparent, or wholly outside its clip.
            auto end = std::remove_if(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(),
                                      [](const UIDrawCommand& cmd) {
                                          if (cmd.color.a <= 0) return true;
                                          if (!cmd.clipped) return false;
                                          // Touching the clip's edge is not enough to be kept: a
                                          // quad over x 90 to 110 against a clip ending at 90
                                          // overlaps by a width of 0.
                                          Rect b = ScreenBounds(cmd.corners);
                                          Rect i = RectIntersect(b, cmd.clip);
                                          return i.width <= 0 || i.height <= 0;
                                      });
            list.erase(end, list.end());
        }
    }
    return list;
}

void UISystem::BeginFrame() {
    // The window's size, unless a size was set by hand.
    if (!screenSet_ && Runtime::HasCurrent())
        if (auto* rm = Runtime::Current().Find<RenderModule>()) {
            Vector2Int t = rm->targetSize();
            // A target without area leaves the last usable size in place.
            if (t.x > 0 && t.y > 0) screen_ = {static_cast<float>(t.x), static_cast<float>(t.y)};
        }
    // The canvases are fitted before any event goes out, so handlers work with the layout for the
    // current size.
    FitCanvases();
    // Kept between frames, so that a frame allocates nothing for its input (a frame run from inside a
    // handler of this one takes its own).
    std::vector<PointerSample> ownPointers;
    std::vector<EditOp> ownEdits;
    std::vector<PointerSample>& pointers = dispatching_ ? ownPointers : pointerScratch_;
    std::vector<EditOp>& edits = dispatching_ ? ownEdits : editScratch_;
    pointers.clear();
    edits.clear();
    if (InputSystem* in = Runtime::Current().Find<InputSystem>()) GatherInput(*in, pointers, edits);
    // Queued samples follow the live ones. The queues are emptied before dispatch, so whatever a
    // handler queues waits for the next BeginFrame.
    pointers.insert(pointers.end(), queuedPointers_.begin(), queuedPointers_.end());
    queuedPointers_.clear();
    // For a text entry the key is only a filler, since isKey is false and sends the entry to
    // ProcessText.
    if (!queuedText_.empty()) edits.push_back({std::move(queuedText_), EditKey::Backspace, false});
    // A moved-from string has unspecified content, so it is cleared explicitly.
    queuedText_.clear();
    for (auto k : queuedKeys_) edits.push_back({{}, k, true});
    queuedKeys_.clear();
    EventSystem* es = EventSystem::current();
    // Without an event system the input gathered above is dropped rather than kept for later.
    if (!es) return;
    // Only the outermost call resets the flag. If a nested call did so, a further one could take
    // the scratch lists that the outer call is still reading.
    bool outer = !dispatching_;
    dispatching_ = true;
    es->ProcessPointers(pointers);
    for (const EditOp& op : edits) {
        if (op.isKey) es->ProcessKey(op.key);
        else es->ProcessText(op.text);
    }
    if (outer) dispatching_ = false;
}

void UISystem::LateFrame() {
    // Unscaled time keeps scroll views and carets moving while the game's time is slowed or
    // stopped.
    float dt = Time::unscaledDeltaTime();
    // Scroll views may call game code as they move, which may stop or start others: one stopped on the
    // way is passed over, one started waits for the next frame.
    tickingScrolls_ = true;
    // Indexing survives a reallocation when a tick registers a scroll view, and the fixed n stays
    // valid because Unregister does not shrink the list during the walk.
    for (std::size_t i = 0, n = scrollRects_.size(); i < n; ++i)
        if (ScrollRect* p = scrollRects_[i]) Guarded("ScrollRect", [&] { p->Tick(dt); });
    tickingScrolls_ = false;
    std::erase(scrollRects_, nullptr);
    // Tints and carets run no game code, so the lists cannot change under the walks. A tint depends
    // on watched fields, running states and the groups above: while none of them changed, all tints
    // are still what the last pass made them.
    if (looksAt_ != detail::lookEpoch || looksGroupsAt_ != detail::canvasGroupEpoch) {
        for (Selectable* p : selectables_) p->UpdateVisualState();
        looksAt_ = detail::lookEpoch;
        looksGroupsAt_ = detail::canvasGroupEpoch;
    }
    // Ticks depend on elapsed time, so they run on every frame, outside the epoch check.
    for (Selectable* p : tickers_) p->Tick(dt);
}

void UISystem::SetTextInput(bool on) {
    // The wish is recorded even when there is no input system to pass it to.
    textInput_ = on;
    if (InputSystem* in = Runtime::HasCurrent() ? Runtime::Current().Find<InputSystem>() : nullptr) {
        if (on) in->StartTextInput();
        else in->StopTextInput();
    }
}

// The mouse as pointer -1 (unless it already acts as finger 0), each finger under its own id; typed
// text in order with the input module's '\b' and '\n' for Backspace and Return, then the editing keys.
void UISystem::GatherInput(InputSystem& in, std::vector<PointerSample>& pointers, std::vector<EditOp>& edits) {
    auto phaseOf = [](TouchPhase p) {
        switch (p) {
            case TouchPhase::Began: return PointerPhase::Began;
            case TouchPhase::Moved: return PointerPhase::Moved;
            case TouchPhase::Stationary: return PointerPhase::Stationary;
            case TouchPhase::Ended: return PointerPhase::Ended;
            case TouchPhase::Canceled: break;
        }
        return PointerPhase::Canceled;
    };
    for (const Touch& t : in.touches()) pointers.push_back({t.fingerId, t.position, phaseOf(t.phase)});
    if (!in.mouseAsTouch()) {
        // The first match wins: a press together with movement is reported as Began, and the new
        // position carries the movement.
        PointerPhase phase = in.mouseButtonDown(0) ? PointerPhase::Began
                             : in.mouseButtonUp(0) ? PointerPhase::Ended
                             : in.mouseDelta() != Vector2{} ? PointerPhase::Moved
                                                          : PointerPhase::Stationary;
        pointers.push_back({-1, in.mousePosition(), phase});
    }
    // Gathers the plain characters between control characters, which keeps the typed order:
    // "ab\bc" becomes the text "ab", a Backspace and the text "c".
    std::string run;
    auto flush = [&] {
        if (!run.empty()) edits.push_back({std::move(run), EditKey::Backspace, false});
        run.clear();
    };
    for (char c : in.inputString()) {
        if (c == '\b' || c == '\n' || c == '\r') {
            flush();
            edits.push_back({{}, c == '\b' ? EditKey::Backspace : EditKey::Submit, true});
        } else {
            run += c;
        }
    }
    // Text after the last control character would be lost without this final flush.
    flush();
    // Keys pressed in the same frame come out in table order, after all typed text.
    const std::pair<KeyCode, EditKey> map[] = {{KeyCode::Delete, EditKey::Delete},   {KeyCode::LeftArrow, EditKey::Left},
                                               {KeyCode::RightArrow, EditKey::Right}, {KeyCode::Home, EditKey::Home},
                                               {KeyCode::End, EditKey::End},         {KeyCode::Escape, EditKey::Cancel}};
    for (auto& [k, e] : map)
        if (in.keyDown(k)) edits.push_back({{}, e, true});
}

void UISystem::Render() {}

namespace {
struct QuadPose {
    Vector2 center, size;
    float angle;
    bool axisAligned;
};
// Corner 0 is the origin, 1 lies up from it, 3 to the right and 2 opposite. Corners (0,0), (0,2),
// (4,2), (4,0) give centre (2,1), size 4 by 2 and angle 0.
QuadPose PoseOf(const Vector2 c[4]) {
    Vector2 right = c[3] - c[0], up = c[1] - c[0];
    QuadPose q;
    q.center = (c[0] + c[2]) * 0.5f;
    q.size = {right.magnitude(), up.magnitude()};
    q.angle = std::atan2(right.y, right.x) * Mathf::Rad2Deg;
    // The sign tests keep out a quad turned by 180 degrees or mirrored, whose edges are level too.
    // The tolerance absorbs rounding.
    q.axisAligned = std::fabs(right.y) < 1e-3f && std::fabs(up.x) < 1e-3f && right.x >= 0 && up.y >= 0;
    return q;
}

}  // namespace

// When the renderer's size differs from screen_, the canvases are laid out for the renderer while
// it paints and then put back, so input goes on using the size it had.
void UISystem::Draw(Renderer& r) {
    Vector2Int size = r.size();
    Vector2 target{static_cast<float>(size.x), static_cast<float>(size.y)};
    bool refit = target != screen_ && size.x > 0 && size.y > 0;
    Vector2 keep = screen_;
    if (refit) {
        screen_ = target;
        FitCanvases();
    }
    lastDrawList_ = BuildDrawList();
    ++draws_;
    // One white texel, stretched and tinted, paints the solid quads that are not upright.
    if (!white_) white_ = std::make_shared<Texture>(1, 1, Color32{255, 255, 255, 255});
    for (const UIDrawCommand& cmd : lastDrawList_) {
        if (cmd.clipped) {
            // The clip is rounded outwards so that partly covered edge pixels survive: 10.4 to
            // 20.2 becomes 10 to 21, a width of 11.
            int x0 = static_cast<int>(std::floor(cmd.clip.xMin())), y0 = static_cast<int>(std::floor(cmd.clip.yMin()));
            int x1 = static_cast<int>(std::ceil(cmd.clip.xMax())), y1 = static_cast<int>(std::ceil(cmd.clip.yMax()));
            r.PushClip({x0, y0, x1 - x0, y1 - y0});
        }
        QuadPose q = PoseOf(cmd.corners);
        switch (cmd.kind) {
            case UIDrawCommand::Kind::Solid:
                if (q.axisAligned)
                    r.FillRect({cmd.corners[0].x, cmd.corners[0].y, q.size.x, q.size.y}, cmd.color, Space::Screen);
                else
                    r.DrawTexture(*white_, nullptr, q.center, q.size, q.angle, cmd.color, Space::Screen);
                break;
            case UIDrawCommand::Kind::Sprite:
                if (cmd.sprite && cmd.sprite->texture()) {
                    RectInt sr = cmd.sprite->rect();
                    // uv is a fraction of the sprite's own rectangle: with x 64, width 32, uv.x
                    // 0.5 and uv.width 0.5, the source starts at 80 and is 16 wide.
                    RectInt src{sr.x + static_cast<int>(std::lround(cmd.uv.x * static_cast<float>(sr.width))),
                                sr.y + static_cast<int>(std::lround(cmd.uv.y * static_cast<float>(sr.height))),
                                static_cast<int>(std::lround(cmd.uv.width * static_cast<float>(sr.width))),
                                static_cast<int>(std::lround(cmd.uv.height * static_cast<float>(sr.height)))};
                    // A very thin slice can round to no texels at all and is then skipped.
                    if (src.width > 0 && src.height > 0)
                        r.DrawTexture(*cmd.sprite->texture(), &src, q.center, q.size, q.angle, cmd.color,
                                      Space::Screen);
                }
                break;
            case UIDrawCommand::Kind::Bitmap:
                if (cmd.bitmap && cmd.bitmap->width > 0) {
                    // The texture is made once per id and then reused, so changed pixels show only
                    // under a new id.
                    auto& slot = bitmaps_[cmd.bitmap->id];
                    if (!slot.texture) slot.texture = BitmapToTexture(*cmd.bitmap);
                    slot.lastUse = draws_;
                    Vector2 centre = q.center, quad = q.size;
                    const Vector2 texels{static_cast<float>(cmd.bitmap->width), static_cast<float>(cmd.bitmap->height)};
                    // Text laid out at its size on screen goes texel for pixel onto whole pixels: between
                    // them, sampling would halve every one-pixel stroke into two faint ones.
                    if (q.axisAligned && std::fabs(quad.x - texels.x) < 1 && std::fabs(quad.y - texels.y) < 1) {
                        quad = texels;
                        // The lower corner is rounded, not the centre, because an odd size has its
                        // centre between pixels: 5 texels centred on 10.2 start at 7.7, which
                        // rounds to 8 and gives the centre 10.5.
                        centre = {std::round(q.center.x - quad.x / 2) + quad.x / 2,
                                  std::round(q.center.y - quad.y / 2) + quad.y / 2};
                    }
                    r.DrawTexture(*slot.texture, nullptr, centre, quad, q.angle, cmd.color, Space::Screen);
                }
                break;
            default:
                break;  // mask shapes were rewritten as the kinds above
        }
        // Balances the PushClip above, so a case that left the loop body early would leave its
        // clip on the stack.
        if (cmd.clipped) r.PopClip();
    }
    // Pictures no longer drawn (changed text) leave the cache after a while.
    for (auto it = bitmaps_.begin(); it != bitmaps_.end();)
        it = draws_ - it->second.lastUse > 120 ? bitmaps_.erase(it) : std::next(it);
    if (refit) {
        screen_ = keep;
        FitCanvases();
    }
}

}  // namespace engine
