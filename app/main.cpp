// The zorbel executable: plays in a window, or headless for tests and tools.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "UiDemo.h"
#include "engine/Engine.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;
    double seconds = -1;
    long seed = -1;
    std::string demo;
};

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: zorbel [--headless] [--frames N] [--seconds S] [--seed N] [--demo ui]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&](double& v) { return i + 1 < argc && ParseNumber(argv[++i], v); };
        double v = 0;
        if (a == "--headless") opt.headless = true;
        else if (a == "--frames") {
            if (!next(v) || v < 0) return Usage();
            opt.frames = static_cast<long>(v);
        } else if (a == "--seconds") {
            if (!next(v) || v < 0) return Usage();
            opt.seconds = v;
        } else if (a == "--seed") {
            if (!next(v)) return Usage();
            opt.seed = static_cast<long>(v);
        } else if (a == "--demo") {
            if (i + 1 >= argc || std::string_view(argv[i + 1]) != "ui") return Usage();
            opt.demo = argv[++i];
        } else {
            std::fprintf(stderr, "zorbel: unknown argument '%s'\n", argv[i]);
            return Usage();
        }
    }
    if (opt.seed >= 0) engine::Random::InitState(static_cast<std::uint32_t>(opt.seed));

    engine::RuntimeOptions ro;
    if (!opt.headless) ro.clock = std::make_unique<engine::SystemClock>();
    engine::Runtime runtime(std::move(ro));
    engine::SceneManager::Register("Main", [&opt] {
        engine::GameObject::Create("Main Camera");
        if (opt.demo == "ui") demo::BuildUiDemo();
    });
    engine::SceneManager::LoadScene("Main");

    if (opt.headless) {
        long frames = opt.frames;
        if (frames < 0 && opt.seconds >= 0) frames = static_cast<long>(opt.seconds * 60.0 + 0.5);
        if (frames < 0) frames = 60;
        for (long f = 0; f < frames && !engine::Application::quitRequested(); ++f) runtime.RunFrames(1);
        runtime.Quit();
        return 0;
    }
    // The window arrives with the rendering module; until then the desktop build runs the same loop.
    long frames = opt.frames >= 0 ? opt.frames : 600;
    for (long f = 0; f < frames && !engine::Application::quitRequested(); ++f) runtime.Frame();
    runtime.Quit();
    return 0;
}
