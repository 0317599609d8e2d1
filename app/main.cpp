// The zorbel executable: plays in a window, or headless for tests and tools.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

#include "DemoBoard.h"
#include "UiDemo.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;
    double seconds = -1;
    long seed = -1;
    std::string screenshot;
    std::string demo;
};

volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) { interrupted = 1; }

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: zorbel [--headless] [--frames N] [--seconds S] [--seed N] [--screenshot FILE]"
                 " [--demo ui]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&](double& v) { return i + 1 < argc && ParseNumber(argv[++i], v); };
        double v = 0;
        if (a == "--headless")
            opt.headless = true;
        else if (a == "--frames") {
            if (!next(v) || v < 0) return Usage();
            opt.frames = static_cast<long>(v);
        } else if (a == "--seconds") {
            if (!next(v) || v < 0) return Usage();
            opt.seconds = v;
        } else if (a == "--seed") {
            if (!next(v)) return Usage();
            opt.seed = static_cast<long>(v);
        } else if (a == "--screenshot") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return Usage();
            opt.screenshot = argv[++i];
        } else if (a == "--demo") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]) != "ui") return Usage();
            opt.demo = argv[++i];
        } else {
            std::fprintf(stderr, "zorbel: unknown argument '%s'\n", argv[i]);
            return Usage();
        }
    }
    // Ctrl+C and a polite kill end the run like closing the window does. Installed before SDL starts,
    // so SDL leaves these handlers in place.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (opt.seed >= 0) engine::Random::InitState(static_cast<std::uint32_t>(opt.seed));

    engine::RuntimeOptions ro;
    if (!opt.headless) ro.clock = std::make_unique<engine::SystemClock>();
    engine::Runtime runtime(std::move(ro));
    auto& graphics = runtime.Get<engine::RenderModule>();
    if (!opt.headless && !engine::OpenWindow()) {
        std::fprintf(stderr, "zorbel: cannot open the window (see the log above); try --headless\n");
        return 1;
    }
    // Headless runs stay silent; a desktop without a usable device falls back to silence by itself.
    if (!opt.headless) runtime.Get<engine::AudioSystem>().OpenDevice();
    engine::SceneManager::Register("Main", [&opt] {
        demo::BuildDemoBoard();
        if (opt.demo == "ui") demo::BuildUiDemo();
    });
    engine::SceneManager::LoadScene("Main");

    auto stop = [&] { return interrupted || engine::Application::quitRequested(); };
    if (opt.headless) {
        long frames = opt.frames;
        if (frames < 0 && opt.seconds >= 0) frames = static_cast<long>(opt.seconds * 60.0 + 0.5);
        if (frames < 0) frames = opt.screenshot.empty() ? 60 : 1;
        for (long f = 0; f < frames && !stop(); ++f) runtime.RunFrames(1);
    } else {
        using Clock = std::chrono::steady_clock;
        const auto frameLength = std::chrono::microseconds(16667);
        for (long f = 0; !stop(); ++f) {
            if (opt.frames >= 0 && f >= opt.frames) break;
            if (opt.seconds >= 0 && engine::Time::realtimeSinceStartup() >= opt.seconds) break;
            auto begun = Clock::now();
            runtime.Frame();
            // Without vsync (SDL's software renderer) hold the loop near 60 frames a second.
            auto spent = Clock::now() - begun;
            if (spent < frameLength) std::this_thread::sleep_for(frameLength - spent);
        }
    }

    int status = 0;
    if (!opt.screenshot.empty()) {
        engine::Vector2Int size = graphics.targetSize();
        engine::Texture shot = graphics.Capture(size.x, size.y);
        if (!shot.SavePNG(opt.screenshot)) {
            std::fprintf(stderr, "zorbel: cannot write the screenshot '%s'\n", opt.screenshot.c_str());
            status = 1;
        }
    }
    runtime.Quit();
    return status;
}
