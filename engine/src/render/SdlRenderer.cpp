/*
 * Opens the game window, hands its events to listeners and draws textured quads and fills through
 * SDL. OpenWindow has SdlRenderer::Open build the window, gives the result to the render module,
 * then hooks up the event pump and the input listener. A frame starts with an unclipped ApplyClip,
 * which fixes content_ for the clearing and drawing that follow, and ends with Present, which also
 * ages the texture cache. The event functions and the renderer share gWindow. Callers measure y
 * upwards from the picture's bottom, SDL downwards from the top, so draws, clips and uploaded rows
 * are all flipped here.
 */
#include "render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/SdlLibraries.h"
#include "engine/app/Application.h"
#include "engine/app/Runtime.h"
#include "engine/core/Barrier.h"
#include "engine/log/Debug.h"
#include "engine/render/RenderModule.h"
#include "input/SdlInput.h"
#include "render/SdlEvents.h"

namespace engine {
namespace {

// Counted in calls to Present, not in time: about five seconds at 60 frames a second.
constexpr std::uint64_t kEvictAfterFrames = 300;
// Set once Open has fully succeeded and cleared by the destructor of the renderer that owns the
// window. While it is null, pumping does nothing.
SDL_Window* gWindow = nullptr;

struct Listener {
    int id;
    std::function<void(const SDL_Event&)> fn;
};
// Built on first use, so a listener can be added even while other statics are being initialised.
std::vector<Listener>& Listeners() {
    static std::vector<Listener> l;
    return l;
}
// Ids start at 1, which leaves 0 free to mean "not added yet" in OpenWindow.
int gNextListener = 1;

// Clamped before scaling, so a colour beyond the range saturates instead of wrapping: 1.5 gives
// 255, and 0.5 gives 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.f)); }

// Pumps the window's events before any other module reads its input.
class SdlEventPump final : public System {
  public:
    int order() const override { return -10000; }
    void BeginFrame() override { PumpSdlEvents(); }
};

}  // namespace

// --- window shape ------------------------------------------------------------------------------

RectInt FitAspect(Vector2Int outer, Vector2Int aspect) {
    // An aspect of (0, 0) takes the whole area. The test also keeps the divisions below from
    // dividing by zero.
    if (aspect.x <= 0 || aspect.y <= 0 || outer.x <= 0 || outer.y <= 0) return {0, 0, outer.x, outer.y};
    // Compared in 64 bits: which side is the tight one, then the other side rounded to the nearest pixel.
    const std::int64_t ax = aspect.x, ay = aspect.y, ox = outer.x, oy = outer.y;
    int w = outer.x, h = outer.y;
    // For 1920x1200 at 16:9, 1920 * 9 is less than 1200 * 16, so the width is tight and the height
    // becomes 1080. The picture is then {0, 60, 1920, 1080}.
    if (ox * ay > oy * ax) w = static_cast<int>((oy * ax * 2 + ay) / (ay * 2));
    else h = static_cast<int>((ox * ay * 2 + ax) / (ax * 2));
    // An extreme aspect can round a side to nothing: 1:100 in 10x10 gives a width of 0, raised
    // here to 1.
    w = std::clamp(w, 1, outer.x);
    h = std::clamp(h, 1, outer.y);
    return {(outer.x - w) / 2, (outer.y - h) / 2, w, h};
}

// --- events ------------------------------------------------------------------------------------

int AddSdlEventListener(std::function<void(const SDL_Event&)> listener) {
    int id = gNextListener++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void RemoveSdlEventListener(int id) {
    // An unknown id changes nothing. A listener removed while an event is being handed out may
    // still hear that one event, because PumpSdlEvents walks a copy.
    std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; });
}

void PumpSdlEvents() {
    if (!gWindow) return;
    SDL_Event e;
    while (Sdl().PollEvent(&e)) {
        if (e.type == SDL_QUIT) Application::Quit();
        // Copied for each event, so a listener may add or remove listeners without breaking the
        // loop. One added now hears the next event first.
        auto copy = Listeners();
        for (auto& l : copy) Guarded("SDL event listener", [&] { l.fn(e); });
    }
}

Vector2Int SdlWindowSize() {
    if (!gWindow) return {0, 0};
    int w = 0, h = 0;
    Sdl().GetWindowSize(gWindow, &w, &h);
    return {w, h};
}

bool OpenWindow(const WindowOptions& options) {
    // Tested before a window is created, since the render module that takes the renderer is
    // reached through the current runtime.
    if (!Runtime::HasCurrent()) {
        Debug::LogError("OpenWindow: no runtime is running");
        return false;
    }
    auto r = SdlRenderer::Open(options);
    if (!r) return false;
    Runtime& rt = Runtime::Current();
    rt.Get<RenderModule>().SetRenderer(std::move(r));
    // The pump belongs to a runtime, so it is looked up in the current one. The input listener
    // below is kept once per process, because a second one would feed each event to the input
    // module twice.
    if (!rt.Find<SdlEventPump>()) rt.AddSystem(std::make_unique<SdlEventPump>());
    // The window's pointer, keys and text reach the input module.
    static int inputListener = 0;
    if (inputListener == 0)
        inputListener = AddSdlEventListener([](const SDL_Event& e) {
            // Pointer positions land in the picture, bars or not.
            Vector2Int size = SdlWindowSize();
            // The whole window stands in for the picture when no runtime is current or the render
            // module holds another kind of renderer.
            RectInt picture{0, 0, size.x, size.y};
            if (Runtime::HasCurrent())
                if (auto* r = dynamic_cast<SdlRenderer*>(&Runtime::Current().Get<RenderModule>().renderer()))
                    picture = r->WindowContent();
            FeedSdlEvent(e, picture, size);
        });
    InstallSdlTextInput();
    return true;
}

// --- the window backend ------------------------------------------------------------------------

std::unique_ptr<SdlRenderer> SdlRenderer::Open(const WindowOptions& o) {
    if (gWindow) {
        Debug::LogError("OpenWindow: a window is already open");
        return nullptr;
    }
    std::string missing;
    if (!LoadSdl(&missing)) {
        Debug::LogError("OpenWindow: " + missing);
        return nullptr;
    }
    if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Debug::LogError(std::string("OpenWindow: SDL video failed to start: ") + Sdl().GetError());
        return nullptr;
    }
    // With no display SDL quietly picks a driver that draws nowhere; a window nobody can see is no window.
    // Asked for by name (tests, a virtual display of one's own) such a driver is fine.
    const char* driver = Sdl().GetCurrentVideoDriver();
    const char* asked = Sdl().getenv("SDL_VIDEODRIVER");
    if (driver && (Sdl().strcmp(driver, "offscreen") == 0 || Sdl().strcmp(driver, "dummy") == 0) &&
        !(asked && Sdl().strcasecmp(asked, driver) == 0)) {
        Debug::LogError(std::string("OpenWindow: no display to show a window on (SDL found only its '") + driver +
                        "' driver; is DISPLAY or WAYLAND_DISPLAY set?)");
        // Undone by hand, as no SdlRenderer exists yet whose destructor would do it.
        Sdl().QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // From here on a failure just returns, and the destructor releases whatever was made so far.
    // The constructor is private, so std::make_unique cannot be used.
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    // The requested size doubles as the aspect to keep: 1280x720 holds 16:9 however the window is
    // resized.
    if (o.keepAspect) r->aspect_ = {o.width, o.height};
    Uint32 flags = SDL_WINDOW_SHOWN | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    r->window_ = Sdl().CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                  o.height, flags);
    if (!r->window_) {
        Debug::LogError(std::string("OpenWindow: cannot create the window: ") + Sdl().GetError());
        return nullptr;  // the destructor shuts video down again
    }
    // SDL reads this hint when a texture is created, so it has to be set before the first Upload.
    // "1" asks for linear filtering.
    Sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    r->renderer_ = Sdl().CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->renderer_) {
        Debug::LogWarning(std::string("OpenWindow: no hardware renderer (") + Sdl().GetError() +
                          "); using the software one");
        r->renderer_ = Sdl().CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r->renderer_) {
        Debug::LogError(std::string("OpenWindow: cannot create a renderer: ") + Sdl().GetError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (Sdl().GetRendererInfo(r->renderer_, &info) == 0)
        Debug::Log(std::string("OpenWindow: renderer ") + (info.name ? info.name : "?"));
    // Published last, so a failed attempt leaves it null and OpenWindow can be tried again.
    gWindow = r->window_;
    return r;
}

SdlRenderer::~SdlRenderer() {
    // Textures go before their renderer, and the renderer before its window: SDL frees a
    // renderer's textures along with it, so the reverse order would destroy them twice. The
    // handles may be null when Open gave up halfway.
    for (auto& [id, e] : cache_) Sdl().DestroyTexture(e.texture);
    cache_.clear();
    if (renderer_) Sdl().DestroyRenderer(renderer_);
    if (window_) Sdl().DestroyWindow(window_);
    if (gWindow == window_) gWindow = nullptr;
    Sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

Vector2Int SdlRenderer::OutputSize() const {
    int w = 0, h = 0;
    // Pixels of the drawable area, with the window's own size as the fallback when SDL cannot
    // tell.
    if (Sdl().GetRendererOutputSize(renderer_, &w, &h) != 0) Sdl().GetWindowSize(window_, &w, &h);
    return {w, h};
}

// Worked out anew on each call, so it follows a resize at once, while content_ stays as it was at
// the frame's start.
RectInt SdlRenderer::content() const { return FitAspect(OutputSize(), aspect_); }

RectInt SdlRenderer::WindowContent() const {
    int w = 0, h = 0;
    Sdl().GetWindowSize(window_, &w, &h);
    return FitAspect({w, h}, aspect_);
}

Vector2Int SdlRenderer::size() const {
    RectInt c = content();
    return {c.width, c.height};
}

void SdlRenderer::Present() {
    Sdl().RenderPresent(renderer_);
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A texture last used in frame 0 goes when frame_ reaches 301. lastUsed is copied from
        // frame_, so it is never ahead and the unsigned difference cannot wrap.
        if (frame_ - it->second.lastUsed > kEvictAfterFrames) {
            Sdl().DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

SDL_Texture* SdlRenderer::Upload(const Texture& t) {
    // A new id gets an empty entry here, which the steps below fill.
    Entry& e = cache_[t.id()];
    e.lastUsed = frame_;
    // With the same size but a new version, the existing SDL texture is kept and only its pixels
    // are replaced. A new size needs a new texture.
    if (e.texture && e.version == t.version() && e.width == t.width() && e.height == t.height())
        return e.texture;
    if (e.texture && (e.width != t.width() || e.height != t.height())) {
        Sdl().DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    if (!e.texture) {
        e.texture = Sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(),
                                      t.height());
        if (!e.texture) {
            Debug::LogError(std::string("SdlRenderer: cannot create a texture: ") + Sdl().GetError());
            // The empty entry is dropped, so the next draw tries again. The reference e is dead
            // after this.
            cache_.erase(t.id());
            return nullptr;
        }
        Sdl().SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.width = t.width();
        e.height = t.height();
    }
    // SDL keeps rows from the top down.
    std::vector<Color32> rows(static_cast<std::size_t>(t.width()) * t.height());
    for (int y = 0; y < t.height(); ++y)
        std::copy_n(t.data() + static_cast<std::size_t>(y) * t.width(), t.width(),
                    rows.begin() + static_cast<std::ptrdiff_t>(t.height() - 1 - y) * t.width());
    Sdl().UpdateTexture(e.texture, nullptr, rows.data(), t.width() * 4);
    e.version = t.version();
    return e.texture;
}

void SdlRenderer::ClearTarget(Color bg) {
    // The bars black (a clear ignores the clip), the picture in the background colour.
    Sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    Sdl().RenderClear(renderer_);
    SDL_FRect c{static_cast<float>(content_.x), static_cast<float>(content_.y),
                static_cast<float>(content_.width), static_cast<float>(content_.height)};
    // Without blending the background replaces the black beneath it even when its alpha is below
    // 1.
    Sdl().SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    Sdl().SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), Byte(bg.a));
    Sdl().RenderFillRectF(renderer_, &c);
}

void SdlRenderer::DrawQuad(const Texture& texture, const RectInt& src, Vector2 center, Vector2 size,
                           float angle, Color tint) {
    if (clipEmpty_) return;
    SDL_Texture* tex = Upload(texture);
    if (!tex) return;
    const int h = content_.height;
    float w = std::fabs(size.x), hh = std::fabs(size.y);
    // The source is measured from the texture's bottom: in a texture 64 high, a source at y 0 with
    // height 16 starts at SDL's row 48.
    SDL_Rect s{src.x, texture.height() - src.yMax(), src.width, src.height};
    // With the picture at y 60 and 1080 high, a quad 40 high centred at y 100 has its top edge at
    // 60 + 1080 - 100 - 20 = 1120.
    SDL_FRect d{content_.x + center.x - w / 2, content_.y + h - center.y - hh / 2, w, hh};
    // A negative size mirrors the quad on that axis, while the rectangle itself uses the absolute
    // size.
    int flip = (size.x < 0 ? SDL_FLIP_HORIZONTAL : 0) | (size.y < 0 ? SDL_FLIP_VERTICAL : 0);
    // Set on every draw, because quads with different tints share one cached texture.
    Sdl().SetTextureColorMod(tex, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    Sdl().SetTextureAlphaMod(tex, Byte(tint.a));
    // SDL turns clockwise on a y-down screen, which is our counter-clockwise turn mirrored.
    Sdl().RenderCopyExF(renderer_, tex, &s, &d, -angle, nullptr, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::DrawFill(const Rect& rect, Color c) {
    if (clipEmpty_) return;
    const int h = content_.height;
    SDL_FRect d{content_.x + rect.x, content_.y + h - rect.yMax(), rect.width, rect.height};
    // Set each time, since ClearTarget leaves blending off.
    Sdl().SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Sdl().SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    Sdl().RenderFillRectF(renderer_, &d);
}

void SdlRenderer::ApplyClip(const RectInt* clip) {
    // Unclipped means the whole picture: nothing draws over the bars. Called first in every frame, so
    // the picture's place is taken here, once a frame.
    if (!clip) content_ = content();
    // Cut to the picture, so a clip that reaches past its edge cannot let drawing spill onto the
    // bars.
    RectInt c = clip ? RectInt::Intersect(*clip, {0, 0, content_.width, content_.height})
                     : RectInt{0, 0, content_.width, content_.height};
    // A clip wholly off the picture draws nothing (SDL would read an empty rectangle as no clip).
    clipEmpty_ = c.empty();
    // SDL keeps its former clip in this case, and it is clipEmpty_ that makes DrawQuad and
    // DrawFill return early.
    if (clipEmpty_) return;
    SDL_Rect r{content_.x + c.x, content_.y + content_.height - c.yMax(), c.width, c.height};
    Sdl().RenderSetClipRect(renderer_, &r);
}

}  // namespace engine
