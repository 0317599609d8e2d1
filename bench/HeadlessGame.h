// The game headless over a fresh data folder, as a new install runs it with no frame drawn. On the way
// out the runtime goes first, then the store and the folder.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "DropCoin/DropCoinManager.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/AutoPlayer.h"
#include "engine/Engine.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Physics2DSystem.h"
#include "engine/render/RenderModule.h"
#include "engine/store/Prefs.h"

namespace bench {

// An empty data folder of its own for each call, and the engine's saves and logs pointed at it.
inline std::string FreshDataDir() {
    static int n = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("zorbel-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++n));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Debug::SetConsoleEcho(false);
    engine::Prefs::Close();
    engine::Application::SetPersistentDataPath(dir.string());
    Common::CLogger::Reset();
    return dir.string();
}

class HeadlessGame {
public:
    explicit HeadlessGame(std::uint32_t seed) : dir_(FreshDataDir()) {
        runtime_.emplace();
        runtime_->Get<engine::RenderModule>().SetDrawFrames(false);
        engine::Random::InitState(seed);
    }
    ~HeadlessGame() {
        runtime_.reset();
        engine::Prefs::Close();
        std::filesystem::remove_all(dir_);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    engine::Runtime& rt() { return *runtime_; }

    // Live coins of a play at random places in the board's upper part (the scene is built and has run),
    // their bodies already where they stand.
    static void DropCoins(int n) {
        DropCoinManager* loop = DropCoinManager::Instance();
        for (int i = 0; i < n; ++i) {
            engine::Vector3 at{engine::Random::Range(-3.5f, 3.5f), engine::Random::Range(0.f, 7.f), 0};
            loop->CreateDropCoin(loop->coinPrefab.get())->transform()->SetPosition(at);
        }
        engine::Physics2D::system().SyncTransforms();
    }

    // Adds an autoplayer for `plays` plays and runs frames until it is done (two game minutes a play at
    // the most); answers the frames run.
    AutoPlayer* AddPlayer(int plays) {
        auto* player = engine::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>();
        player->plays = plays;
        return player;
    }
    long PlayOut(const AutoPlayer& player) {
        long frames = 0;
        while (!player.done() && frames < 7200L * player.plays) {
            runtime_->RunFrames(1);
            ++frames;
        }
        return frames;
    }

private:
    std::string dir_;
    std::optional<engine::Runtime> runtime_;
};

}  // namespace bench
