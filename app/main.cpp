// The zorbel executable: plays in a window, or headless for tests and tools.
#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "DemoBoard.h"
#include "Scene/AutoPlayer.h"
#include "Scene/MainScene.h"
#include "UiDemo.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"
#include "platform/DesktopAdvertSdk.h"
#include "platform/LocalPlatformSdk.h"
#include "platform/PlatformServices.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;
    double seconds = -1;
    long seed = -1;
    std::string screenshot;
    std::string dataDir;
    std::string locale;
    std::string settings;
    std::string demo;
    long autoplay = -1;
    long coins = 1;
};

// The platform's per-user data folder: $XDG_DATA_HOME/zorbel, else ~/.local/share/zorbel.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zorbel";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zorbel";
    return "zorbel-data";
}

volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) { interrupted = 1; }

bool ParseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: zorbel [--headless] [--frames N] [--seconds S] [--seed N] [--screenshot FILE]\n"
                 "              [--data-dir DIR] [--locale en|zh] [--settings FILE] [--demo ui|board]\n"
                 "              [--autoplay N [--coins K]]\n");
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
        } else if (a == "--screenshot" || a == "--data-dir" || a == "--locale" || a == "--settings") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return Usage();
            std::string value = argv[++i];
            if (a == "--screenshot") opt.screenshot = value;
            else if (a == "--data-dir") opt.dataDir = value;
            else if (a == "--settings") opt.settings = value;
            else if (value == "en" || value == "zh") opt.locale = value == "zh" ? "zh-Hans" : "en";
            else return Usage();
        } else if (a == "--demo") {
            if (i + 1 >= argc) return Usage();
            std::string_view which = argv[i + 1];
            if (which != "ui" && which != "board") return Usage();
            opt.demo = argv[++i];
        } else if (a == "--autoplay" || a == "--coins") {
            if (!next(v) || v < 1 || v != static_cast<double>(static_cast<long>(v)) || v > 1e9) return Usage();
            (a == "--autoplay" ? opt.autoplay : opt.coins) = static_cast<long>(v);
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
    if (!opt.settings.empty() && (!std::filesystem::is_regular_file(opt.settings) || !engine::Settings::Load(opt.settings))) {
        std::fprintf(stderr, "zorbel: cannot read the settings file '%s'\n", opt.settings.c_str());
        return 1;
    }
    if (!opt.locale.empty()) engine::Settings::Set("locale", opt.locale);
    if (opt.dataDir.empty()) opt.dataDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(opt.dataDir, ec);
    if (!std::filesystem::is_directory(opt.dataDir)) {
        std::fprintf(stderr, "zorbel: cannot use the data folder '%s'\n", opt.dataDir.c_str());
        return 1;
    }
    engine::Application::SetPersistentDataPath(opt.dataDir);
    engine::Application::SetDataPath(ZORBEL_CONTENT_DIR);
    engine::Application::SetStreamingAssetsPath(ZORBEL_CONTENT_DIR);

    engine::RuntimeOptions ro;
    if (!opt.headless) ro.clock = std::make_unique<engine::SystemClock>();
    engine::Runtime runtime(std::move(ro));
    auto& graphics = runtime.Get<engine::RenderModule>();
    // Headless frames go nowhere; the screenshot draws its own frame at the end.
    if (opt.headless) graphics.SetDrawFrames(false);
    if (!opt.headless && !engine::OpenWindow()) {
        std::fprintf(stderr, "zorbel: cannot open the window (see the log above); try --headless\n");
        return 1;
    }
    // Headless runs stay silent; a desktop without a usable device falls back to silence by itself.
    if (!opt.headless) runtime.Get<engine::AudioSystem>().OpenDevice();
    // The desktop's own platform: a local player, videos shown in the game window.
    platform::PlatformServices::platform =
        std::make_shared<platform::LocalPlatformSdk>((std::filesystem::path(opt.dataDir) / "leaderboard.db").string());
    platform::PlatformServices::adverts = std::make_shared<platform::DesktopAdvertSdk>();
    if (opt.demo.empty()) {
        MainScene::Register();
    } else {
        engine::SceneManager::Register(std::string(MainScene::kName), [&opt] {
            demo::BuildDemoBoard();
            if (opt.demo == "ui") demo::BuildUiDemo();
        });
    }
    engine::SceneManager::LoadScene(MainScene::kName);
    AutoPlayer* autoplayer = nullptr;
    if (opt.autoplay > 0 && opt.demo.empty()) {
        autoplayer = engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        autoplayer->plays = static_cast<std::int32_t>(opt.autoplay);
        autoplayer->coinsPerPlay = static_cast<std::int32_t>(opt.coins);
        autoplayer->onPlay = [](const AutoPlayer::PlayLine& line) {
            std::printf("%s\n", AutoPlayer::Format(line).c_str());
            std::fflush(stdout);
        };
    }

    auto stop = [&] {
        return interrupted || engine::Application::quitRequested() || (autoplayer && autoplayer->done());
    };
    int status = 0;
    if (opt.headless) {
        long frames = opt.frames;
        if (frames < 0 && opt.seconds >= 0) frames = static_cast<long>(opt.seconds * 60.0 + 0.5);
        if (frames < 0 && autoplayer) {
            // A play that has not ended after two simulated minutes per coin has hung.
            frames = 7200L * opt.autoplay * opt.coins;
        }
        if (frames < 0) frames = opt.screenshot.empty() ? 60 : 1;
        for (long f = 0; f < frames && !stop(); ++f) runtime.RunFrames(1);
        if (autoplayer && !autoplayer->done() && opt.frames < 0 && opt.seconds < 0 && !interrupted) {
            std::fprintf(stderr, "zorbel: autoplay stopped after %d of %ld plays: a play did not end\n",
                         autoplayer->played(), opt.autoplay);
            status = 1;
        }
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

    if (!opt.screenshot.empty()) {
        engine::Vector2Int size = graphics.targetSize();
        engine::Texture shot = graphics.Capture(size.x, size.y);
        if (!shot.SavePNG(opt.screenshot)) {
            std::fprintf(stderr, "zorbel: cannot write the screenshot '%s'\n", opt.screenshot.c_str());
            status = 1;
        }
    }
    runtime.Quit();
    platform::PlatformServices::Reset();
    return status;
}
