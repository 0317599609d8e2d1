/*
 * Checks that shared libraries are opened at run time into tables of function pointers, and that a
 * failure comes back as text, with an empty string meaning success. The first two tests call the
 * loading code directly; the last starts the real program and searches the dynamic loader's own
 * report for libraries that a run without a window should leave alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/SharedLibrary.h"
#include "support/RunProgram.h"
#include "support/ScratchFolder.h"

namespace {

struct MathTable {
    double (*cos)(double) = nullptr;
};

TEST(SharedLibrary, FillsEveryFunctionOrNamesWhatIsMissing) {
    MathTable table;
    EXPECT_EQ(engine::detail::OpenSharedLibrary("libm.so.6", {{"cos", &table.cos, sizeof table.cos}}), "");
    ASSERT_NE(table.cos, nullptr);
    EXPECT_DOUBLE_EQ(table.cos(0.0), 1.0);

    // A fresh table, so the null check below shows that a failed lookup leaves the pointer unset.
    MathTable none;
    std::string why =
        engine::detail::OpenSharedLibrary("libm.so.6", {{"zorbel_no_such_function", &none.cos, sizeof none.cos}});
    EXPECT_EQ(why, "cannot load libm.so.6: it has no function zorbel_no_such_function");
    EXPECT_EQ(none.cos, nullptr);

    why = engine::detail::OpenSharedLibrary("libzorbel-absent.so.9", {{"cos", &none.cos, sizeof none.cos}});
    // rfind with position 0 is a prefix test. The rest of the message is left open because its
    // wording comes from the system.
    EXPECT_EQ(why.rfind("cannot load libzorbel-absent.so.9: ", 0), 0u) << why;
}

int opens = 0;

TEST(SharedLibrary, ALibraryThatCannotBeOpenedIsTriedOnceAndKeepsItsReason) {
    engine::detail::LazyLibrary<MathTable> lazy([](MathTable& t) {
        ++opens;
        return engine::detail::OpenSharedLibrary("libzorbel-absent.so.9", {{"cos", &t.cos, sizeof t.cos}});
    });
    for (int i = 0; i < 2; ++i) {
        std::string why;
        EXPECT_EQ(lazy.Load(&why), nullptr);
        EXPECT_NE(why.find("libzorbel-absent.so.9"), std::string::npos) << why;
    }
    // Two calls, one attempt: the second gets null and the same reason from what the first one
    // stored.
    EXPECT_EQ(opens, 1);
}

// What the dynamic loader reported opening during a run of the real program.
std::string LoadedLibraries(const std::vector<std::string>& args) {
    test::ScratchFolder dir;
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--data-dir", dir.file("data")});
    // LD_DEBUG makes the glibc loader log its library searches. It adds a dot and the process id
    // to the output name, hence the "ld." prefix searched for below.
    test::ProgramRun run = test::RunZorbel(all, {{"LD_DEBUG", "libs"}, {"LD_DEBUG_OUTPUT", dir.file("ld")}});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string log;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("ld.", 0) == 0) {
            std::ifstream in(e.path());
            std::stringstream s;
            s << in.rdbuf();
            log += s.str();
        }
    return log;
}

TEST(SharedLibrary, AHeadlessRunLoadsNeitherTheWindowNorTheNetworkLibraries) {
    std::string log = LoadedLibraries({"--headless", "--autoplay", "2", "--seed", "1"});
    // Guards the checks that follow: with an empty log they would pass without proving anything.
    ASSERT_NE(log.find("libsqlite3"), std::string::npos) << "the loader's report was not captured";
    for (const char* lazy : {"libSDL2", "libcurl", "libpulse", "libX11"})
        EXPECT_EQ(log.find(lazy), std::string::npos) << lazy << " was loaded";
}

}  // namespace
