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

Vector2Int RenderModule::targetSize() const { return drawing_ ? drawing_->size() : renderer_->size(); }

int RenderModule::AddDrawHook(int order, DrawHook hook) {
    int id = nextHook_++;
    Hook h{id, order, std::move(hook)};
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
    r->tested_ = false;  // back on after a while off: whatever it saw before no longer holds
    if (std::find(renderers_.begin(), renderers_.end(), r) == renderers_.end()) renderers_.push_back(r);
}
void RenderModule::RemoveRenderer(SpriteRenderer* r) {
    std::erase(renderers_, r);
    if (walking_) leftDuringWalk_.push_back(r);
}

void RenderModule::UpdateVisibility() {
    if (walking_) return;  // asked from inside a visibility callback: the pass under way covers it
    views_.clear();
    for (Camera* c : cameras_) views_.push_back(c->viewRect());
    // Cameras that moved or changed put every renderer to the test; otherwise only renderers that
    // moved, resized or got or lost their sprite since their last test.
    bool viewsChanged = views_ != lastViews_;
    // Callbacks may switch renderers off or destroy them: walk a copy, skipping any that left.
    walk_.assign(renderers_.begin(), renderers_.end());
    leftDuringWalk_.clear();
    walking_ = true;
    for (SpriteRenderer* r : walk_) {
        if (!leftDuringWalk_.empty() &&
            std::find(leftDuringWalk_.begin(), leftDuringWalk_.end(), r) != leftDuringWalk_.end())
            continue;
        if (!r->isRunning()) continue;
        bool hasSprite = r->sprite != nullptr;
        std::uint64_t version = r->transform()->worldVersion();
        if (r->tested_ && !viewsChanged && version == r->testedWorldVersion_ && hasSprite == r->testedWithSprite_ &&
            r->size == r->testedSize_)
            continue;
        r->tested_ = true;
        r->testedWithSprite_ = hasSprite;
        r->testedWorldVersion_ = version;
        r->testedSize_ = r->size;
        bool seen = false;
        if (hasSprite) {
            Rect b = r->bounds();
            for (const Rect& v : views_)
                if (v.Overlaps(b)) {
                    seen = true;
                    break;
                }
        }
        if (seen != r->visible_) r->SetVisible(seen, true);
    }
    walking_ = false;
    walk_.clear();
    leftDuringWalk_.clear();
    lastViews_.swap(views_);
}

void RenderModule::DrawFrame(Renderer& target) {
    Renderer* before = drawing_;
    drawing_ = &target;
    Camera* cam = Camera::main();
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
            items.push_back({r->sortingOrder, it == rank.end() ? next : it->second, r});
        }
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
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

Texture RenderModule::Capture(int width, int height) {
    SoftwareRenderer target(width, height);
    DrawFrame(target);
    return target.target();
}

}  // namespace engine
