#include "engine/render/RenderModule.h"


#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Barrier.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

RenderModule::RenderModule() : renderer_(std::make_unique<NullRenderer>(540, 960)) {}

RenderModule::~RenderModule() = default;

void RenderModule::SetRenderer(std::unique_ptr<Renderer> renderer) {
    if (!renderer) {
        Debug::LogError("RenderModule.SetRenderer: no renderer given; keeping the current one");
        return;
    }
    renderer_ = std::move(renderer);
}

// Inside a frame this is the size of the target being drawn, so a hook running under Capture sees
// the capture's size and not the installed renderer's.
Vector2Int RenderModule::targetSize() const { return drawing_ ? drawing_->size() : renderer_->size(); }

int RenderModule::AddDrawHook(int order, DrawHook hook) {
    int id = nextHook_++;
    Hook h{id, order, std::move(hook)};
    // Keeps hooks_ sorted by order. The new hook goes behind those of equal order, so equal hooks
    // run in the order they were added.
    auto pos = std::upper_bound(hooks_.begin(), hooks_.end(), order,
                                [](int o, const Hook& x) { return o < x.order; });
    hooks_.insert(pos, std::move(h));
    return id;
}

void RenderModule::RemoveDrawHook(int id) {
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void RenderModule::AddCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}
void RenderModule::RemoveCamera(Camera* c) { std::erase(cameras_, c); }
void RenderModule::AddRenderer(SpriteRenderer* r) {
    if (r->module_ == this) return;
    r->module_ = this;
    r->order_ = ++nextOrder_;
    renderers_.push_back(r);
    r->transform()->AddWatcher(r);
    // Back on after a while off: whatever it saw before no longer holds. One that starts during a
    // pass waits for the next.
    r->queued_ = true;
    marked_.push_back(r);
}

void RenderModule::RemoveRenderer(SpriteRenderer* r) {
    if (r->module_ != this) return;
    std::erase(renderers_, r);
    if (r->queued_) {
        std::erase(marked_, r);
        // Still ahead in the pass under way: skipped (the ones behind are done with).
        if (walking_ && walkAt_ + 1 < walk_.size())
            walk_.erase(std::remove(walk_.begin() + static_cast<std::ptrdiff_t>(walkAt_ + 1), walk_.end(), r),
                        walk_.end());
    }
    r->transform()->RemoveWatcher(r);
    r->module_ = nullptr;
    r->queued_ = false;
}

void RenderModule::MarkForCheck(SpriteRenderer* r) {
    if (r->queued_) return;
    // Between passes, a renderer whose test against the last pass's views gives the answer it holds
    // stays off the list: should a view change by the next pass, that pass tests every renderer, and
    // should the renderer change again, it is marked again. (A moving coin is tested here, while its
    // transform is still at hand, and not once more in the pass.)
    if (!walking_ && r->isRunning() && r->SeenBy(lastViews_) == r->visible_) {
        // Seen, and well inside a view: the moves that keep it there need not come here at all.
        if (r->visible_)
            if (std::optional<Rect> box = r->QuietBox(lastViews_)) r->transform()->SetQuietBox(r, *box);
        return;
    }
    r->queued_ = true;
    // The pass under way has yet to reach it: it is tested there, in its place.
    if (walking_ && r->order_ <= walkLastOrder_ && r->order_ > walkOrder_) {
        auto from = walk_.begin() + static_cast<std::ptrdiff_t>(walkAt_ + 1);
        walk_.insert(std::upper_bound(from, walk_.end(), r->order_,
                                      [](std::uint64_t o, const SpriteRenderer* x) { return o < x->order_; }),
                     r);
        return;
    }
    marked_.push_back(r);
}

void RenderModule::UpdateVisibility() {
    if (walking_) return;  // asked from inside a visibility callback: the pass under way covers it
    views_.clear();
    for (Camera* c : cameras_) views_.push_back(c->viewRect());
    walk_.clear();
    if (views_ != lastViews_) {
        // A camera moved or changed: every renderer to the test.
        walk_.assign(renderers_.begin(), renderers_.end());
        for (SpriteRenderer* r : walk_) {
            r->queued_ = true;
            r->transform()->ClearQuietBox(r);
        }
    } else {
        walk_.swap(marked_);
    }
    marked_.clear();
    lastViews_.swap(views_);
    // No callback runs before the walk, so the renderers whose answer stays as it was can leave it
    // now; the walk tests the rest again in their turn.
    std::erase_if(walk_, [this](SpriteRenderer* r) {
        if (r->isRunning() && r->SeenBy(lastViews_) != r->visible_) return false;
        r->queued_ = false;
        return true;
    });
    if (walk_.empty()) return;
    auto byOrder = [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->order_ < b->order_; };
    if (!std::is_sorted(walk_.begin(), walk_.end(), byOrder)) std::sort(walk_.begin(), walk_.end(), byOrder);
    // Callbacks may move, switch off or destroy renderers: those still ahead are taken in or out of
    // the walk as they change.
    walkLastOrder_ = nextOrder_;
    walking_ = true;
    for (walkAt_ = 0; walkAt_ < walk_.size(); ++walkAt_) {
        SpriteRenderer* r = walk_[walkAt_];
        r->queued_ = false;
        walkOrder_ = r->order_;  // kept apart: a handler may free the renderer
        if (!r->isRunning()) continue;
        bool seen = r->SeenBy(lastViews_);
        if (seen != r->visible_) r->SetVisible(seen, true);
    }
    walking_ = false;
    walk_.clear();
}

void RenderModule::DrawFrame(Renderer& target) {
    // Saved and put back at the end, so a hook that calls Capture leaves the outer frame's target
    // in place.
    Renderer* before = drawing_;
    drawing_ = &target;
    Camera* cam = Camera::main();
    // Without a main camera the frame is still cleared, to black, and the hooks still run.
    target.BeginFrame(cam ? cam->backgroundColor : Color::black());
    if (cam) {
        target.SetView(cam->view());
        // Hierarchy order of the active objects, then a stable sort by sorting order.
        std::unordered_map<const GameObject*, std::size_t> rank;
        rank.reserve(renderers_.size() * 2);
        std::size_t next = 0;
        World::Current().Walk(false, [&](GameObject* go) {
            rank.emplace(go, next++);
            return true;
        });
        struct Item {
            int order;
            std::size_t rank;
            SpriteRenderer* r;
        };
        std::vector<Item> items;
        items.reserve(renderers_.size());
        for (SpriteRenderer* r : renderers_) {
            if (!r->sprite || !r->sprite->texture()) continue;
            auto it = rank.find(r->gameObject());
            // A renderer whose object the walk did not reach gets the rank after the last one, so
            // it is drawn on top of the others with the same sorting order.
            items.push_back({r->sortingOrder, it == rank.end() ? next : it->second, r});
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            // Sorting order 0 with rank 7 is drawn before order 1 with rank 2. Renderers equal in
            // both keep the order in which they were registered.
            return a.order != b.order ? a.order < b.order : a.rank < b.rank;
        });
        for (const Item& it : items) {
            Transform* t = it.r->transform();
            Vector3 p = t->position(), s = t->lossyScale();
            target.DrawSprite(*it.r->sprite, {p.x, p.y}, {it.r->size.x * s.x, it.r->size.y * s.y}, t->angle(),
                              it.r->color, Space::World);
        }
    }
    // Hooks may add or remove hooks: run over a copy.
    std::vector<Hook> hooks = hooks_;
    for (const Hook& h : hooks) Guarded("draw hook", [&] { h.fn(target); });
    drawing_ = before;
}

void RenderModule::Render() {
    if (!drawFrames_) return;
    DrawFrame(*renderer_);
    renderer_->Present();
}

// Draws a whole frame into memory and never presents it. It works with drawFrames_ off too, since
// that flag only holds back Render.
Texture RenderModule::Capture(int width, int height) {
    SoftwareRenderer target(width, height);
    DrawFrame(target);
    return target.target();
}

}  // namespace engine
