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
#include "engine/render/Window.h"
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

    // The game's console (its error stream) so far.
    std::string Console() const { return test::ReadFile(dir.file("zorbel.txt.err")); }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    // Waits until the console has said `line` more than `before` times.
    bool SaidAgain(const std::string& line, int before) {
        for (auto until = Clock::now() + std::chrono::seconds(20); Clock::now() < until; usleep(100000))
            if (Count(Console(), line) > before) return true;
        return false;
    }
    // Resizes the window and waits for the game to draw at the new size.
    bool Resize(int w, int h) {
        // At the screen's corner first: a window dump needs the whole window on the screen.
        if (RunTool({"xdotool", "windowmove", window, "0", "0", "windowsize", window, std::to_string(w),
                     std::to_string(h)},
                    Env(), dir.file("resize.txt")) != 0)
            return false;
        for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until; usleep(100000)) {
            auto t = Shot("size");
            if (t && t->width() == w && t->height() == h) {
                usleep(400000);  // a few frames at the new size
                size = {w, h};
                return true;
            }
        }
        return false;
    }
    // A point of the 1080 x 1920 reference canvas (y up from its bottom) in window pixels: the picture
    // keeps its shape between bars.
    std::pair<int, int> At(float x, float y) const {
        engine::RectInt p = engine::FitAspect(size, {540, 960});
        const float scale = static_cast<float>(p.width) / 1080.f;
        return {p.x + static_cast<int>(x * scale), p.y + p.height - 1 - static_cast<int>(y * scale)};
    }
    void PressAt(float x, float y) {
        auto [px, py] = At(x, y);
        Press(px, py);
    }
    // Pixels of a window's panel and title bar colours around the picture's middle: a few hundred
    // at 540 x 960 with no window open, over 40000 with one.
    int PanelInk(const engine::Texture& t) const {
        auto [x0, y0] = At(140, 1500);
        auto [x1, y1] = At(940, 500);
        return test::CountNear(t, {0x22, 0x30, 0x4F, 255}, x0, y0, x1, y1, 6) +
               test::CountNear(t, {0x2E, 0x41, 0x70, 255}, x0, y0, x1, y1, 6);
    }

    test::ScratchFolder dir;
    test::VirtualDisplay x;
    engine::Vector2Int size{540, 960};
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
    game = test::Spawn({ZORBEL_EXE, "--data-dir", data, "--seconds", "240"}, Env(), dir.file("zorbel.txt"));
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
    auto done = ShotWhen("done", [this](const engine::Texture& t) {
        auto [x0, y0] = At(310, 250);
        auto [x1, y1] = At(770, 130);
        return !TipsShown(t) && test::CountNear(t, {0x3F, 0x6F, 0xD8, 255}, x0, y0, x1, y1, 10) > 9000;
    });
    ASSERT_TRUE(done) << "the tutorial did not close, or the drop button is still dimmed";

    // A coin from the tutorial's reward, dropped with the real button: gold falls over the board.
    PressAt(540, 190);
    auto falling = ShotWhen("coin", [](const engine::Texture& t) {
        return test::CountNear(t, {0xFF, 0xC8, 0x3D, 255}, 20, 80, 520, 760, 14) > 150;
    });
    EXPECT_TRUE(falling) << "no coin fell after pressing DROP";

    // The play ends and its result window opens; its button (claim or next level) closes it.
    ASSERT_TRUE(SaidAgain("OpenPlayResult_UIWindow", 0)) << "the play never ended";
    usleep(500000);
    Shot("result");
    PressAt(540, 540);
    ASSERT_TRUE(ShotWhen("result_closed", [&](const engine::Texture& t) { return PanelInk(t) < 2000; }))
        << "the result window did not close";

    // Each entry button of the bottom bar opens its window, and the window's cross closes it, at the
    // reference size and at two other window sizes (the picture keeps its shape between bars).
    struct Entry {
        const char* name;
        float x, y;     // the button's centre on the reference canvas
        float w, h;     // its window's panel
        const char* opening;
    };
    const Entry entries[] = {{"shop", 108, 58, 960, 820, "OpenShop_UIWindow"},
                             {"upgrade", 324, 58, 960, 820, "OpenUpgrade_UIWindow"},
                             {"book", 540, 58, 960, 1500, "OpenBook_UIWindow"},
                             {"rank", 756, 58, 960, 1500, "OpenRanking_UIWindow"},
                             {"settings", 972, 58, 960, 1000, "OpenSet_UIWindow"},
                             {"chest", 145, 190, 860, 860, "OpenChest_UIWindow"}};
    for (auto [w, h] : {std::pair{540, 960}, std::pair{800, 960}, std::pair{1000, 900}}) {
        const std::string at = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(at);
        ASSERT_TRUE(Resize(w, h)) << "the window could not be resized";
        auto idle = Shot("idle_" + at);
        ASSERT_TRUE(idle);
        if (w != 540) {
            // Black bars beside the picture, the game's navy inside it.
            auto [left, mid] = At(0, 960);
            EXPECT_EQ(test::At(*idle, std::max(0, left - 10), mid), (engine::Color32{0, 0, 0, 255}));
            EXPECT_NE(test::At(*idle, left + 10, mid), (engine::Color32{0, 0, 0, 255}));
        }
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.name);
            const int before = Count(Console(), e.opening);
            PressAt(e.x, e.y);
            EXPECT_TRUE(SaidAgain(e.opening, before)) << "its button did not open the window";
            EXPECT_TRUE(ShotWhen(std::string(e.name) + "_" + at,
                                 [&](const engine::Texture& t) { return PanelInk(t) > 25000; }))
                << "no window panel showed";
            // The close cross: at the title bar's right end.
            PressAt(540 + e.w / 2 - 70, 960 + e.h / 2 - 60);
            EXPECT_TRUE(ShotWhen(std::string(e.name) + "_closed_" + at,
                                 [&](const engine::Texture& t) { return PanelInk(t) < 2000; }))
                << "its cross did not close the window";
        }
    }
    // A tip over the settings window: claiming an empty gift code is refused with a tip.
    PressAt(972, 58);
    ASSERT_TRUE(ShotWhen("settings_again", [&](const engine::Texture& t) { return PanelInk(t) > 25000; }));
    PressAt(540, 600);
    auto tip = ShotWhen("tip_over_settings", [&](const engine::Texture& t) {
        auto [x0, y0] = At(200, 1200);
        auto [x1, y1] = At(880, 800);
        return test::CountNear(t, {0x33, 0x49, 0x7A, 255}, x0, y0, x1, y1, 6) > 20000;
    });
    EXPECT_TRUE(tip) << "no tip showed over the settings window";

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
