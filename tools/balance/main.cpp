// The balance report: `zorbel_balance --out docs/BALANCE.md` measures every rune on the real scene and
// content, and a player's pace from autoplay with the player policy, and writes them with the content
// targets marked met or not. `./dev balance` builds it optimised and writes docs/BALANCE.md.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "BalanceReport.h"
#include "Markdown.h"
#include "MyCommon/Logger/CLogger.h"
#include "PaceReport.h"
#include "Scene/MainScene.h"
#include "engine/Engine.h"
#include "engine/render/RenderModule.h"
#include "engine/store/Prefs.h"

namespace {

// A fresh game over an empty data folder of its own, removed again at the end. The shared generator
// is seeded before the scene is built, so what the set-up draws is the same run after run.
class FreshGame {
  public:
    FreshGame(const std::string& tag, std::uint32_t seed) {
        _dir = std::filesystem::temp_directory_path() / ("zorbel-balance-" + std::to_string(::getpid()) + "-" + tag);
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(_dir.string());
        Common::CLogger::Reset();
        engine::Random::InitState(seed);
        _rt.emplace();
        _rt->Get<engine::RenderModule>().SetDrawFrames(false);
        MainScene::Build();
        _rt->RunFrames(2);
    }
    ~FreshGame() {
        _rt.reset();
        engine::Prefs::Close();
        Common::CLogger::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

  private:
    std::filesystem::path _dir;
    std::optional<engine::Runtime> _rt;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Zorbel's balance report: every rune measured on the real scene, and a player's pace"};
    balance::RuneOptions runes;
    balance::PaceOptions pace;
    std::string out;
    bool noPace = false;
    app.add_option("--plays", runes.plays, "Seeded plays per rune and level (K)")->check(CLI::Range(1, 100000));
    app.add_option("--coins", runes.coins, "Coins per play (M)")->check(CLI::Range(1, 1000));
    app.add_option("--seed", runes.seed, "First seed of the plays");
    app.add_option("--ids", runes.ids, "Only these catalogue ids (default: all)")->delimiter(',');
    app.add_option("--pace-plays", pace.plays, "Autoplay plays at the least for the pace")->check(CLI::Range(1, 100000));
    app.add_option("--pace-hours", pace.hours, "Game hours at the least for the pace")->check(CLI::Range(0.0, 1000.0));
    app.add_option("--pace-coins", pace.coins, "Coins per autoplay play for the pace")->check(CLI::Range(1, 1000));
    app.add_flag("--no-pace", noPace, "Leave the pace out");
    app.add_option("--out", out, "Write the report here (default: standard output)");
    CLI11_PARSE(app, argc, argv);

    engine::Debug::SetConsoleEcho(false);
    std::vector<balance::RuneRow> rows;
    {
        FreshGame game("runes", runes.seed);
        rows = balance::MeasureRunes(runes);
    }
    if (rows.empty()) {
        // A report of no runes would read as every target met.
        std::fprintf(stderr, "zorbel_balance: no rune was measured: the content beside the program has no catalogue, "
                             "or none of the ids asked\n");
        return 1;
    }
    std::optional<balance::Pace> measured;
    if (!noPace) {
        FreshGame game("pace", pace.seed);
        measured = balance::MeasurePace(pace);
    }
    const std::string report = balance::Markdown(rows, runes, measured ? &*measured : nullptr, pace);
    if (out.empty()) {
        std::cout << report;
        return 0;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << report;
    file.close();
    if (!file) {
        std::fprintf(stderr, "zorbel_balance: cannot write %s\n", out.c_str());
        return 1;
    }
    std::fprintf(stderr, "zorbel_balance: wrote %s\n", out.c_str());
    return 0;
}
