// The game installed into a prefix, as a packager or a player with `cmake --install` does, and run from
// there with its window and its sound: it finds its own content, sounds included, and nothing of the
// tree it was built in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "support/RunProgram.h"
#include "support/ScratchFolder.h"
#include "support/VirtualDisplay.h"

namespace fs = std::filesystem;

namespace {

TEST(Install, TheInstalledGamePlaysWithItsOwnContentAndSound) {
    test::ScratchFolder dir;
    const std::string prefix = dir / "prefix";
    test::ProgramRun install = test::RunProgram(ZORBEL_CMAKE, {"--install", ZORBEL_BUILD_DIR, "--prefix", prefix});
    ASSERT_EQ(install.status, 0) << install.out << install.err;
    const std::string exe = prefix + "/bin/zorbel";
    ASSERT_TRUE(fs::is_regular_file(exe));
    EXPECT_TRUE(fs::is_regular_file(prefix + "/bin/zorbel_giftserver"));
    // Every sound the build made is installed, whatever their number.
    int sounds = 0;
    for (const auto& e : fs::directory_iterator(std::string(ZORBEL_GENERATED_CONTENT_DIR) + "/sounds"))
        if (e.path().extension() == ".wav") {
            ++sounds;
            EXPECT_TRUE(fs::is_regular_file(prefix + "/share/zorbel/sounds/" + e.path().filename().string()))
                << e.path();
        }
    EXPECT_GT(sounds, 0);

    // Nothing in the program names a folder of the trees it came from: a moved or installed build could
    // not find it. (A sanitized build keeps the names of its source files for its reports, which GCC
    // does not shorten; those are the only mentions allowed.)
    const std::string bytes = test::ReadFile(exe);
    for (std::string tree : {std::string(ZORBEL_SOURCE_DIR), std::string(ZORBEL_BUILD_DIR)}) {
        if (tree.ends_with('/')) tree.pop_back();
        for (std::size_t at = bytes.find(tree); at != std::string::npos; at = bytes.find(tree, at + 1)) {
            const std::string named = bytes.substr(at, bytes.find('\0', at) - at);
            const bool sourceFile = named.ends_with(".h") || named.ends_with(".cpp") || named.ends_with(".hpp");
            EXPECT_TRUE(sourceFile) << "the program names " << named;
            if (!sourceFile) break;
        }
    }

    test::VirtualDisplay x;
    ASSERT_TRUE(x.Start(dir / "xvfb.txt"))
        << "no X server could start (is Xvfb installed? tools/setup.sh installs it): the installed game's "
           "window cannot be tested here";
    const std::string audio = dir / "audio.raw";
    // The desktop's own libraries that SDL opens for a window (D-Bus) keep allocations to the end, which a
    // sanitized build would report as the program's leaks.
    test::ProgramRun run = test::RunProgram(exe, {"--autoplay", "1", "--seed", "7", "--data-dir", dir / "data"},
                                            {{"DISPLAY", x.name()},
                                             {"SDL_AUDIODRIVER", "disk"},
                                             {"SDL_DISKAUDIOFILE", audio},
                                             {"ASAN_OPTIONS", "detect_leaks=0"}});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string content = fs::weakly_canonical(prefix + "/share/zorbel").string();
    EXPECT_NE(run.err.find("zorbel: content from " + content + "\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("sounds/"), std::string::npos) << "a sound is missing:\n" << run.err;
    // The play was heard: the disk device recorded more than silence.
    const std::string recorded = test::ReadFile(audio);
    ASSERT_FALSE(recorded.empty()) << "nothing was recorded";
    EXPECT_TRUE(std::any_of(recorded.begin(), recorded.end(), [](char c) { return c != 0; }))
        << recorded.size() << " bytes of silence";
}

}  // namespace
