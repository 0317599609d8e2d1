// The zorbel executable: plays in a window, or headless for tests and tools.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <limits>
#include <optional>
#include <string>
#include <thread>

#include "CommandLine.h"
#include "ContentFolder.h"
#include "DataFolder.h"
#include "DemoBoard.h"
#include "KnownSettings.h"
#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/Logger/FileLogRecorder.h"
#include "ProcessSetup.h"
#include "ScreenshotFile.h"
#include "Scene/AutoPlayer.h"
#include "Scene/ContentCheck.h"
#include "Scene/MainScene.h"
#include "Taptap/TaptapAD.h"
#include "UiDemo.h"
#include "engine/Engine.h"
#include "engine/app/JsonText.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Window.h"
#include "engine/store/Prefs.h"
#include "engine/store/PrefsFlusher.h"
#include "platform/DesktopAdvertSdk.h"
#include "platform/LocalPlatformSdk.h"
#include "platform/PlatformServices.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;
void OnSignal(int) { interrupted = 1; }

int Refuse(const std::string& why) {
    std::fprintf(stderr, "zorbel: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    ProcessSetup::Apply();
    Options opt;
    if (auto exitCode = CommandLine::Parse(argc, argv, opt)) return *exitCode;
    // The crypto library's set-up takes milliseconds: it runs while the folders are looked at and the
    // content is read, so the store finds it done.
    std::future<void> cryptoSetUp =
        std::async(std::launch::async | std::launch::deferred, engine::Prefs::PrepareCrypto);
    // Ctrl+C and a polite kill end the run like closing the window does. Installed before SDL starts,
    // so SDL leaves these handlers in place.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (opt.seed >= 0) engine::Random::InitState(static_cast<std::uint32_t>(opt.seed));
    std::string error;
    if (!opt.settings.empty()) {
        if (!DataFolder::CheckPath(opt.settings, "the settings file", error) ||
            !engine::Settings::Load(opt.settings, error, KnownSettings::Names()))
            return Refuse(error);
    }
    if (!opt.locale.empty()) engine::Settings::Set("locale", opt.locale);
    engine::Debug::SetDebugLevel(engine::Settings::GetBool("log.debug", false));
    const bool defaultFolder = opt.dataDir.empty();
    if (defaultFolder) {
        std::string notice;
        opt.dataDir = DataFolder::Default(error, notice);
        if (opt.dataDir.empty()) return Refuse(error);
        if (!notice.empty()) std::fprintf(stderr, "zorbel: %s\n", notice.c_str());
    }
    if (!DataFolder::CheckPath(opt.dataDir, "the data folder", error)) return Refuse(error);
    // The platform's own folder may need its parents made on a fresh account; a folder the player named
    // must sit in one that exists.
    if (std::string problem = DataFolder::Prepare(opt.dataDir, defaultFolder); !problem.empty()) {
        std::fprintf(stderr, "zorbel: --data-dir: %s\n", problem.c_str());
        return 1;
    }
    if (defaultFolder)
        std::fprintf(stderr, "zorbel: saves and logs go to %s (--data-dir DIR to choose)\n",
                     opt.dataDir.c_str());
    // Held to the end of the run: two instances on one folder would overwrite each other's progress.
    auto folderLock = DataFolder::Acquire(opt.dataDir, error);
    if (!folderLock) return Refuse(error);
    engine::Application::SetPersistentDataPath(opt.dataDir);
    std::string content = ContentFolder::Find(opt.content, error);
    if (content.empty()) return Refuse(error);
    // The store opens while the content is checked: a fresh install's makes its key and its file,
    // mostly waiting for the disk. Nothing else uses it before the scene is built, and every read or
    // write of a saved value waits for the opening to end.
    std::future<engine::PrefsStore::Mode> storeOpening =
        std::async(std::launch::async | std::launch::deferred, [] { return engine::Prefs::Open(); });

    engine::RuntimeOptions ro;
    if (!opt.headless) ro.clock = std::make_unique<engine::SystemClock>();
    engine::Runtime runtime(std::move(ro));
    runtime.Get<engine::PrefsFlusher>();
    ContentFolder::Use(content);
    // The check, the scene's loaders and the first frame's start callbacks read each content file
    // once; from the second frame on a read sees the file as it is.
    std::optional<engine::SharedJsonReads> contentReads(std::in_place);
    const std::string badContent = ContentCheck::FirstError(content);
    // A save that cannot be read stops the start; one that cannot be written plays on with a warning,
    // which the game repeats as a tip. Neither kind takes a write, so nothing can overwrite the save
    // before this verdict. It comes before the window opens. Headless, where nothing is seen before
    // the first frame, the scene is built while the store finishes opening (its first read waits for
    // it) and the verdict comes before that frame; the console's lines wait for it, so a refused start
    // still says one thing. A save that cannot be opened is named before broken content.
    auto saveVerdict = [&]() -> std::optional<int> {
        engine::PrefsStore::Mode store = storeOpening.get();
        if (store == engine::PrefsStore::Mode::Closed) {
            engine::Debug::ReleaseConsoleEcho(false);
            return Refuse("cannot use the saved progress in " + opt.dataDir + ": " + engine::Prefs::Problem());
        }
        if (store == engine::PrefsStore::Mode::ReadOnly)
            std::fprintf(stderr, "zorbel: warning: %s\n", engine::Prefs::Problem().c_str());
        engine::Debug::ReleaseConsoleEcho(true);
        return std::nullopt;
    };
    const bool verdictFirst = !opt.headless || !badContent.empty();
    if (verdictFirst) {
        if (auto refused = saveVerdict()) return *refused;
    } else {
        engine::Debug::HoldConsoleEcho();
    }
    ContentFolder::Announce(content);
    if (!badContent.empty()) return Refuse("content error: " + badContent);
    auto& graphics = runtime.Get<engine::RenderModule>();
    // Headless frames go nowhere; the screenshot draws its own frame at the end.
    if (opt.headless) graphics.SetDrawFrames(false);
    if (!opt.headless && !engine::OpenWindow()) {
        std::fprintf(stderr,
                     "zorbel: cannot open a window (the log above says why); run with --headless to play "
                     "without one\n");
        return 1;
    }
    // Headless runs stay silent; a desktop without a usable device falls back to silence by itself.
    if (!opt.headless) runtime.Get<engine::AudioSystem>().OpenDevice();
    // The desktop's own platform: a local player, videos shown in the game window.
    platform::PlatformServices::platform =
        std::make_shared<platform::LocalPlatformSdk>((std::filesystem::path(opt.dataDir) / "leaderboard.db").string());
    platform::PlatformServices::adverts = std::make_shared<platform::DesktopAdvertSdk>(&TaptapAD::OverlayWords);
    if (opt.demo.empty()) {
        MainScene::Register();
    } else {
        engine::SceneManager::Register(std::string(MainScene::kName), [&opt] {
            demo::BuildDemoBoard();
            if (opt.demo == "ui") demo::BuildUiDemo();
        });
    }
    engine::SceneManager::LoadScene(MainScene::kName);
    if (!verdictFirst)
        if (auto refused = saveVerdict()) {
            // Ended as a run ends, with no last try at saving: this store takes no writes.
            runtime.Quit();
            platform::PlatformServices::Reset();
            return *refused;
        }
    AutoPlayer* autoplayer = nullptr;
    if (opt.autoplay > 0 && opt.demo.empty()) {
        autoplayer = engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        autoplayer->plays = static_cast<std::int32_t>(opt.autoplay);
        autoplayer->coinsPerPlay = static_cast<std::int32_t>(opt.coins);
        autoplayer->runesToBuy = static_cast<std::int32_t>(opt.buyRunes);
        autoplayer->watchVideos = opt.videos;
        autoplayer->playerPolicy = opt.playerPolicy;
        autoplayer->giftCode = opt.redeem;
        autoplayer->onStep = [](const std::string& step) {
            std::printf("%s\n", step.c_str());
            std::fflush(stdout);
        };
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
        constexpr long kMostFrames = std::numeric_limits<long>::max() / 2;
        if (frames < 0 && opt.seconds >= 0)
            frames = static_cast<long>(std::min(opt.seconds * 60.0 + 0.5, static_cast<double>(kMostFrames)));
        if (frames < 0 && autoplayer) {
            // A play that has not ended after two simulated minutes per coin has hung.
            const double limit = 7200.0 * static_cast<double>(opt.autoplay) * static_cast<double>(opt.coins);
            frames = static_cast<long>(std::min(limit, static_cast<double>(kMostFrames)));
        }
        if (frames < 0) frames = opt.screenshot.empty() ? 60 : 1;
        for (long f = 0; f < frames && !stop(); ++f) {
            runtime.RunFrames(1);
            contentReads.reset();
            // A gift code's answer comes in real time, bounded by the request's own time-out: its frames
            // do not count, and pass at the window's pace so the game's clock keeps up with the server's.
            if (autoplayer && autoplayer->waitingForServer()) {
                --f;
                std::this_thread::sleep_for(std::chrono::microseconds(16667));
            }
        }
        if (autoplayer && autoplayer->stalled().empty() && !autoplayer->done() && !interrupted) {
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
            contentReads.reset();
            // Without vsync (SDL's software renderer) hold the loop near 60 frames a second.
            auto spent = Clock::now() - begun;
            if (spent < frameLength) std::this_thread::sleep_for(frameLength - spent);
        }
    }
    // In a window too: a run that cannot go on fails, saying why.
    if (autoplayer && !autoplayer->stalled().empty()) {
        std::fprintf(stderr, "zorbel: autoplay stopped after %d of %ld plays: %s\n", autoplayer->played(),
                     opt.autoplay, autoplayer->stalled().c_str());
        status = 1;
    }
    if (autoplayer) std::printf("%s\n", autoplayer->Summary().c_str());

    if (!opt.screenshot.empty()) {
        engine::Vector2Int size = graphics.targetSize();
        engine::Texture shot = graphics.Capture(size.x, size.y);
        if (std::string why; !ScreenshotFile::Write(shot, opt.screenshot, opt.dataDir, why)) {
            std::fprintf(stderr, "zorbel: cannot write the screenshot '%s': %s\n", opt.screenshot.c_str(),
                         why.c_str());
            status = 1;
        }
    }
    runtime.Quit();
    platform::PlatformServices::Reset();
    // What could not be committed yet gets its last, longer try while everything is still alive; a run
    // that ends with progress unsaved says how much, in the log file too, and fails.
    if (std::string lost = engine::Prefs::Close(); !lost.empty()) {
        Common::CLogger::generalRecorder().LogError("Prefs: " + lost);
        std::fprintf(stderr, "zorbel: %s\n", lost.c_str());
        status = 1;
    }
    return status;
}
