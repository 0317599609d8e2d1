// The real program in a real window: a virtual X server, the executable on a fresh data folder, and
// real X pointer presses (xdotool) through the tutorial and onto the drop button. A shot of the window
// (xwd) is kept in the build folder at every step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Currency/GoldCoinManager.h"
#include "GameGlobalManager.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/app/Application.h"
#include "engine/log/Debug.h"
#include "engine/render/Texture.h"
#include "engine/store/Prefs.h"
#include "support/RenderHelpers.h"
#include "support/ScratchFolder.h"
#include "support/VirtualDisplay.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs a tool to its end; its exit code, -1 when it could not run.
int RunTool(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& out) {
    pid_t pid = test::Spawn(args, env, out);
    if (pid < 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

std::uint32_t Big32(const std::string& b, std::size_t at) {
    return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}

int Shift(std::uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// An X window dump (32 bits a pixel, true colour) as a texture, bottom row first as textures are.
std::optional<engine::Texture> ReadXwd(const std::string& path) {
    std::string b = test::ReadFile(path);
    if (b.size() < 100) return std::nullopt;
    const std::uint32_t headerSize = Big32(b, 0), width = Big32(b, 16), height = Big32(b, 20),
                        byteOrder = Big32(b, 28), bpp = Big32(b, 44), stride = Big32(b, 48),
                        red = Big32(b, 56), green = Big32(b, 60), blue = Big32(b, 64), colours = Big32(b, 76);
    const std::size_t start = headerSize + colours * 12;
    if (bpp != 32 || width == 0 || height == 0 || b.size() < start + std::size_t(stride) * height)
        return std::nullopt;
    engine::Texture t(static_cast<int>(width), static_cast<int>(height), engine::Color32{0, 0, 0, 255});
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = start + std::size_t(y) * stride + x * 4;
            std::uint32_t p = 0;
            for (int k = 0; k < 4; ++k) {
                const std::uint32_t byte = std::uint8_t(b[at + k]);
                p |= byteOrder == 0 ? byte << (8 * k) : byte << (8 * (3 - k));
            }
            t.SetPixel(static_cast<int>(x), static_cast<int>(height - 1 - y),
                       {std::uint8_t((p & red) >> Shift(red)), std::uint8_t((p & green) >> Shift(green)),
                        std::uint8_t((p & blue) >> Shift(blue)), 255});
        }
    return t;
}

class WindowEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    void TearDown() override {
        if (game > 0) {
            kill(game, SIGTERM);
            waitpid(game, nullptr, 0);
        }
    }
    bool StartX() { return x.Start(dir.file("xvfb.txt")); }
    std::vector<std::string> Env() const { return {"DISPLAY=" + x.name(), "SDL_AUDIODRIVER=dummy"}; }

    // The window's current picture, saved as "<name>.png" in the build folder.
    std::optional<engine::Texture> Shot(const std::string& name) {
        const std::string dump = dir.file(name + ".xwd");
        if (RunTool({"sh", "-c", "xwd -silent -id " + window + " > " + dump}, Env(), dir.file("xwd.txt")) !=
            0)
            return std::nullopt;
        auto t = ReadXwd(dump);
        if (t) t->SavePNG("window_e2e_" + name + ".png");
        return t;
    }
    // A real press and release at a point of the window (pixels from its top-left corner).
    void Press(int x, int y) {
        const std::string at = std::to_string(x) + " " + std::to_string(y);
        ASSERT_EQ(
            RunTool({"sh", "-c",
                     "xdotool mousemove --window " + window + " " + at + " mousedown 1 sleep 0.15 mouseup 1"},
                    Env(), dir.file("xdotool.txt")),
            0);
    }
    // Polls the window's picture until `ready` holds, within a deadline.
    template <class F>
    std::optional<engine::Texture> ShotWhen(const std::string& name, F&& ready) {
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until;) {
            auto t = Shot(name);
            if (t && ready(*t)) return t;
            usleep(100000);
        }
        return std::nullopt;
    }

    test::ScratchFolder dir;
    test::VirtualDisplay x;
    std::string window;
    pid_t game = -1;
};

// The Tips panel's colour anywhere between the top bar and the middle (the mask dims all else).
bool TipsShown(const engine::Texture& t) {
    return test::CountNear(t, {0x22, 0x30, 0x4F, 255}, 60, 80, 480, 470, 6) > 20000;
}
std::string TipsPixels(const engine::Texture& t) {
    std::string s;
    for (int y = 100; y < 170; y += 2)
        for (int x = 40; x < 500; x += 2) s += static_cast<char>(test::At(t, x, y).r);
    return s;
}

TEST_F(WindowEndToEnd, ANewPlayerGoesThroughTheTutorialAndDropsACoin) {
    ASSERT_TRUE(StartX())
        << "no X server could start (is Xvfb installed? tools/setup.sh installs it): the real "
           "window cannot be tested here";
    const std::string data = dir.file("data");
    game = test::Spawn({ZORBEL_EXE, "--data-dir", data, "--seconds", "90"}, Env(), dir.file("zorbel.txt"));
    ASSERT_GT(game, 0);
    ASSERT_EQ(RunTool({"sh", "-c",
                       "timeout 30 xdotool search --sync --onlyvisible --name zorbel | head -1 > " +
                           dir.file("wid.txt")},
                      Env(), dir.file("search.txt")),
              0);
    window = test::ReadFile(dir.file("wid.txt"));
    while (!window.empty() && (window.back() == '\n' || window.back() == ' ')) window.pop_back();
    ASSERT_FALSE(window.empty()) << "the game's window never showed";

    // Four steps, each with its own text; the Next button under the text advances.
    auto step = ShotWhen("step1", TipsShown);
    ASSERT_TRUE(step) << "the tutorial did not show on a fresh data folder";
    for (int k = 2; k <= 4; ++k) {
        const std::string before = TipsPixels(*step);
        Press(270, 205);
        step = ShotWhen("step" + std::to_string(k),
                        [&](const engine::Texture& t) { return TipsShown(t) && TipsPixels(t) != before; });
        ASSERT_TRUE(step) << "step " << k << " never showed";
    }
    // The fourth step moves the panel down to the middle: its Next button with it.
    Press(270, 425);
    auto done = ShotWhen("done", [](const engine::Texture& t) {
        return !TipsShown(t) && test::CountNear(t, {0x3F, 0x6F, 0xD8, 255}, 140, 840, 400, 940, 10) > 15000;
    });
    ASSERT_TRUE(done) << "the tutorial did not close, or the drop button is still dimmed";

    // A coin from the tutorial's reward, dropped with the real button: gold falls over the board.
    Press(270, 890);
    auto falling = ShotWhen("coin", [](const engine::Texture& t) {
        return test::CountNear(t, {0xFF, 0xC8, 0x3D, 255}, 20, 80, 520, 760, 14) > 150;
    });
    EXPECT_TRUE(falling) << "no coin fell after pressing DROP";

    kill(game, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(game, &status, 0), game);
    game = -1;
    // What the run saved: the tutorial completed and paid.
    engine::Prefs::Close();
    engine::Application::SetPersistentDataPath(data);
    EXPECT_EQ(Common::PlayerPrefsExtend::GetInt(GameGlobalManager::saveKey_Guide_1, 0), 1);
    engine::Prefs::Close();
}

}  // namespace
