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

#include "ContentFolder.h"
#include "DataFolder.h"
#include "DemoBoard.h"
#include "ProcessSetup.h"
#include "Scene/AutoPlayer.h"
#include "Scene/ContentCheck.h"
#include "Scene/MainScene.h"
#include "UiDemo.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"
#include "engine/store/Prefs.h"
#include "engine/store/PrefsFlusher.h"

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
    std::string content;
    std::string demo;
    long autoplay = -1;
    long coins = 1;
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
                 "usage: zorbel [--headless] [--frames N] [--seconds S] [--seed N] [--screenshot FILE]\n"
                 "              [--data-dir DIR] [--locale en|zh] [--settings FILE] [--content DIR]\n"
                 "              [--demo ui|board]\n"
                 "              [--autoplay N [--coins K]]\n");
    return 2;
}

int Refuse(const std::string& why) {
    std::fprintf(stderr, "zorbel: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    ProcessSetup::Apply();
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
        } else if (a == "--screenshot" || a == "--data-dir" || a == "--locale" || a == "--settings" ||
                   a == "--content") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return Usage();
            std::string value = argv[++i];
            if (a == "--screenshot") opt.screenshot = value;
            else if (a == "--data-dir") opt.dataDir = value;
            else if (a == "--settings") opt.settings = value;
            else if (a == "--content") opt.content = value;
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
    std::string error;
    if (!opt.settings.empty()) {
        if (!DataFolder::CheckPath(opt.settings, "the settings file", error) || !engine::Settings::Load(opt.settings, error))
            return Refuse(error);
    }
    if (!opt.locale.empty()) engine::Settings::Set("locale", opt.locale);
    if (opt.dataDir.empty()) {
        std::string notice;
        opt.dataDir = DataFolder::Default(error, notice);
        if (opt.dataDir.empty()) return Refuse(error);
        if (!notice.empty()) std::fprintf(stderr, "zorbel: %s; saves go to %s\n", notice.c_str(), opt.dataDir.c_str());
    }
    if (!DataFolder::CheckPath(opt.dataDir, "the data folder", error)) return Refuse(error);
    std::error_code ec;
    std::filesystem::create_directories(opt.dataDir, ec);
    if (!std::filesystem::is_directory(opt.dataDir, ec)) {
        std::fprintf(stderr, "zorbel: cannot use the data folder '%s'\n", opt.dataDir.c_str());
        return 1;
    }
    // Held to the end of the run: two instances on one folder would overwrite each other's progress.
    auto folderLock = DataFolder::Acquire(opt.dataDir, error);
    if (!folderLock) return Refuse(error);
    engine::Application::SetPersistentDataPath(opt.dataDir);
    std::string content = ContentFolder::Find(opt.content, error);
    if (content.empty()) return Refuse(error);
    // A save that cannot be read stops the start (nothing must overwrite it); one that cannot be
    // written plays on with a warning, which the game repeats as a tip.
    engine::PrefsStore::Mode store = engine::Prefs::Open();
    if (store == engine::PrefsStore::Mode::Closed)
        return Refuse("cannot use the saved progress in " + opt.dataDir + ": " + engine::Prefs::Problem());
    if (store == engine::PrefsStore::Mode::ReadOnly)
        std::fprintf(stderr, "zorbel: warning: %s\n", engine::Prefs::Problem().c_str());

    engine::RuntimeOptions ro;
    if (!opt.headless) ro.clock = std::make_unique<engine::SystemClock>();
    engine::Runtime runtime(std::move(ro));
    runtime.Get<engine::PrefsFlusher>();
    ContentFolder::Use(content);
    if (std::string bad = ContentCheck::FirstError(content); !bad.empty()) return Refuse("content error: " + bad);
    auto& graphics = runtime.Get<engine::RenderModule>();
    // Headless frames go nowhere; the screenshot draws its own frame at the end.
    if (opt.headless) graphics.SetDrawFrames(false);
    if (!opt.headless && !engine::OpenWindow()) {
        std::fprintf(stderr, "zorbel: cannot open the window (see the log above); try --headless\n");
        return 1;
    }
    // Headless runs stay silent; a desktop without a usable device falls back to silence by itself.
    if (!opt.headless) runtime.Get<engine::AudioSystem>().OpenDevice();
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
    // What could not be committed yet gets its last, longer try while everything is still alive.
    engine::Prefs::Close();
    return status;
}
