// A damaged store is salvaged into a fresh one: every entry this install sealed that is not on a damaged
// page is kept, however the damage keeps SQLite from opening the file, and a salvage cut short at any
// step loses none of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/store/PrefsStore.h"
#include "store/PrefsCrypto.h"
#include "store/PrefsSalvage.h"
#include "support/ChildProcess.h"
#include "support/ScratchFolder.h"

using engine::PrefsStore;
namespace fs = std::filesystem;
namespace pc = engine::prefs_crypto;

namespace {

constexpr const char* kKey = "salvage test key";
constexpr int kSlots = 400;
constexpr std::size_t kPage = 4096;

std::string Slot(int i) { return "0-" + std::to_string(i); }

// Every name the save holds, with the integer under it.
std::map<std::string, int> Entries() {
    std::map<std::string, int> e{{"Money_CurrencySO", 417}};
    for (int i = 0; i < kSlots; ++i) e[Slot(i)] = i;
    return e;
}

void MakeSave(const std::string& path) {
    PrefsStore s(path, kKey);
    for (auto& [name, value] : Entries()) ASSERT_TRUE(s.SetInt(name, value));
}

std::string HashOf(const std::string& name) {
    auto keys = pc::DeriveKeys(kKey);
    auto h = pc::KeyedHash(keys->keyHash, name);
    return std::string(h->begin(), h->end());
}

// The page each entry of a healthy file lies on.
std::map<std::string, std::size_t> PagesOf(const std::string& path) {
    std::map<std::string, std::size_t> pages;
    for (auto& r : engine::prefs_salvage::ScanPages(path)) pages[std::string(r.keyHash.begin(), r.keyHash.end())] = r.page;
    return pages;
}

void Overwrite(const std::string& path, std::size_t at, const std::string& bytes) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Noise(std::size_t n) {
    std::mt19937 rng(22);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

std::vector<fs::path> Beside(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    return out;
}

struct Damage {
    const char* name;
    std::function<void(const std::string& path)> apply;
    std::set<std::size_t> damagedPages;  // numbered from 1
};

const std::vector<Damage>& Damages() {
    static const std::vector<Damage> cases = {
        {"header magic zeroed", [](const std::string& p) { Overwrite(p, 0, std::string(16, '\0')); }, {1}},
        {"first page's type changed", [](const std::string& p) { Overwrite(p, 100, "\x07"); }, {1}},
        {"random bytes over page 2", [](const std::string& p) { Overwrite(p, kPage, Noise(kPage)); }, {2}},
        {"a healthy file", [](const std::string&) {}, {}},
    };
    return cases;
}

TEST(PrefsSalvage, EveryEntryNotOnADamagedPageIsKept) {
    engine::Debug::SetConsoleEcho(false);
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.name);
        test::ScratchFolder dir;
        const std::string db = dir.file("prefs.db");
        MakeSave(db);
        // A healthy file scans whole: the entries on interior pages are read too.
        auto pages = PagesOf(db);
        ASSERT_EQ(pages.size(), Entries().size());
        d.apply(db);
        std::vector<std::string> problems;
        PrefsStore::Options o;
        o.onProblem = [&](const std::string& why) { problems.push_back(why); };
        PrefsStore s(db, kKey, o);
        ASSERT_EQ(s.mode(), PrefsStore::Mode::ReadWrite) << s.problem();
        std::size_t expected = 0;
        std::vector<std::string> lost;
        for (auto& [name, value] : Entries()) {
            if (d.damagedPages.contains(pages.at(HashOf(name)))) continue;
            ++expected;
            if (s.GetInt(name, -1) != value) lost.push_back(name);
        }
        EXPECT_TRUE(lost.empty()) << lost.size() << " of " << expected << " lost, " << lost.front() << " first";
        if (d.damagedPages.empty()) {
            EXPECT_TRUE(problems.empty());
            EXPECT_TRUE(Beside(dir.path(), "prefs.db.").empty());
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_NE(problems[0].find("with the " + std::to_string(expected) + " entries that could still be read"),
                      std::string::npos)
                << problems[0];
        }
    }
}

// The salvage is stopped (the process ends at once) after each of its steps in turn; the next start
// finishes or redoes it and holds every entry.
TEST(PrefsSalvage, AKillAtAnyStepOfASalvageLosesNothing) {
    engine::Debug::SetConsoleEcho(false);
    for (int stopAt = 1;; ++stopAt) {
        SCOPED_TRACE("stopped at step " + std::to_string(stopAt));
        test::ScratchFolder dir;
        const std::string db = dir.file("prefs.db");
        MakeSave(db);
        Damages()[0].apply(db);
        const std::string damaged = test::ReadFile(db);
        auto r = test::RunChild([&](std::string& out) {
            engine::Debug::SetConsoleEcho(false);
            int steps = 0;
            engine::prefs_salvage::SetStepHook([&](std::string_view step) {
                if (++steps == stopAt) {
                    out = step;
                    ::_exit(77);
                }
            });
            PrefsStore s(db, kKey);
            return 0;
        });
        ASSERT_TRUE(r.code == 0 || r.code == 77) << r.code;
        {
            PrefsStore next(db, kKey);
            ASSERT_EQ(next.mode(), PrefsStore::Mode::ReadWrite) << next.problem();
            std::vector<std::string> lost;
            for (auto& [name, value] : Entries())
                if (next.GetInt(name, -1) != value) lost.push_back(name);
            ASSERT_TRUE(lost.empty()) << lost.size() << " lost, " << lost.front() << " first, after " << r.output;
        }
        EXPECT_TRUE(Beside(dir.path(), "prefs.db.salvage").empty());
        // What was damaged is kept aside, byte for byte.
        bool kept = false;
        for (auto& p : Beside(dir.path(), "prefs.db.broken-")) kept = kept || test::ReadFile(p.string()) == damaged;
        EXPECT_TRUE(kept);
        if (r.code == 0) {
            EXPECT_GE(stopAt, 5) << "a salvage has more steps than that";
            break;
        }
    }
}

}  // namespace
