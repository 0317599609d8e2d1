// The preferences store under damage, errors that are not damage, locks and limits: what the player had
// before is there after, and nothing good is ever moved aside.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "engine/store/PrefsKeyFile.h"
#include "engine/store/PrefsStore.h"
#include "support/ChildProcess.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/ScratchFolder.h"

using engine::PrefsStore;
namespace fs = std::filesystem;

namespace {

// Passed straight to the PrefsStore constructor, so tests using it need no key file or setting;
// reopening with the same text must give back what MakeSave wrote.
constexpr const char* kKey = "fault test key";
// Must stay high enough for MakeSave's file to exceed four 4096-byte pages, which the page-damage
// test asserts before it overwrites anything.
constexpr int kSlots = 400;

// Slot(17) is "0-17", and MakeSave stores 17 under it, so a slot's expected value follows from its
// index.
std::string Slot(int i) { return "0-" + std::to_string(i); }

// A store as a player has it after a while: money, a name, and enough slots to fill several pages.
void MakeSave(const std::string& path) {
    // A local store: it has closed by the time MakeSave returns, so callers can read, edit or
    // replace the file with no connection of its own left open.
    PrefsStore s(path, kKey);
    ASSERT_TRUE(s.SetInt("Money_CurrencySO", 3511));
    ASSERT_TRUE(s.SetString("UnlockIDs_ETManualManager", "0,1,2"));
    for (int i = 0; i < kSlots; ++i) ASSERT_TRUE(s.SetInt(Slot(i), i));
}

// Reads just the named file. Changes still in a -wal beside it are not included, so the tests
// compare bytes while no writing store is open.
std::string Bytes(const std::string& path) { return test::ReadFile(path); }

// Finds saves that were moved aside. The trailing dot in the prefix leaves out prefs.db itself and
// its prefs.db-wal and prefs.db-shm; the suffix tests drop the same companions of a moved copy.
// Directory order is unspecified, so callers check the count before they use an element.
std::vector<fs::path> Aside(const fs::path& folder) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder)) {
        std::string n = e.path().filename().string();
        if (n.starts_with("prefs.db.") && !n.ends_with("-wal") && !n.ends_with("-shm")) out.push_back(e.path());
    }
    return out;
}

// The mask keeps the nine permission bits and drops the file type. A missing file gives -1, which
// equals no mode, so a comparison with 0600 also proves that the file exists.
int FileMode(const std::string& path) {
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// GoogleTest builds a new fixture for each test, so the folder and the list of problems start
// empty every time.
class PrefsFaults : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    std::string db() const { return dir.file("prefs.db"); }
    // The callback holds `this`, so a store given these options must close before the fixture
    // goes. Stores opened with it in one test share `problems`, and their reports add up unless
    // the test clears the list.
    PrefsStore::Options Listening() {
        PrefsStore::Options o;
        o.onProblem = [this](const std::string& why) { problems.push_back(why); };
        return o;
    }
    test::ScratchFolder dir;
    std::vector<std::string> problems;
};

TEST_F(PrefsFaults, DamagePastTheFirstPageIsRecoveredIntoAFreshFileWithTheReadableEntries) {
    MakeSave(db());
    std::string before = Bytes(db());
    ASSERT_GT(before.size(), 4u * 4096);
    {
        // Random bytes over page 2, as a failing disk leaves them.
        std::mt19937 rng(7);
        // Exactly one page. SQLite counts pages from 1, so page 2 begins at offset 4096, and page
        // 1 with the file header and the schema's root stays whole.
        std::string noise(4096, '\0');
        // The generator has a constant seed, so each run writes the same damage.
        for (char& c : noise) c = static_cast<char>(rng());
        // Opening for both reading and writing keeps the existing content; with `out` alone the
        // file would be cut to nothing first.
        std::fstream f(db(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096);
        f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    std::string damaged = Bytes(db());
    {
        PrefsStore s(db(), kKey, Listening());
        ASSERT_EQ(s.mode(), PrefsStore::Mode::ReadWrite);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("damaged"), std::string::npos) << problems[0];
        // Entries on the other pages are all back; the player goes on saving.
        int kept = 0;
        // The default of -1 matches no slot index, so a lost entry adds 0 and a recovered one adds
        // 1.
        for (int i = 0; i < kSlots; ++i) kept += s.GetInt(Slot(i), -1) == i;
        // With 400 slots, at least 301 must survive: what lay on the overwritten page may be lost,
        // the bulk may not.
        EXPECT_GT(kept, kSlots * 3 / 4);
        // A new value rather than the old one, since the old entry may have been on the lost page.
        EXPECT_TRUE(s.SetInt("Money_CurrencySO", 4000));
    }
    auto aside = Aside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    // The damaged file is kept byte for byte, so recovery has not altered the evidence it worked
    // from.
    EXPECT_EQ(Bytes(aside[0].string()), damaged);
    PrefsStore again(db(), kKey);
    EXPECT_EQ(again.GetInt("Money_CurrencySO", -1), 4000);
    std::string verdict;
    sqlite3* raw = nullptr;
    sqlite3_open(db().c_str(), &raw);
    // SQLite answers a sound database with the single row "ok" and a broken one with rows
    // describing the faults. If no row arrives, `verdict` stays empty and the comparison below
    // fails too.
    sqlite3_exec(raw, "PRAGMA integrity_check", [](void* out, int, char** v, char**) {
        *static_cast<std::string*>(out) = v[0] ? v[0] : "";
        return 0;
    }, &verdict, nullptr);
    sqlite3_close(raw);
    EXPECT_EQ(verdict, "ok");
}

TEST_F(PrefsFaults, AStoreMadeWithOtherKeyMaterialIsMovedAsideWholeNeverReadAsGarbage) {
    MakeSave(db());
    std::string original = Bytes(db());
    {
        PrefsStore s(db(), "someone else's key", Listening());
        EXPECT_EQ(s.GetInt("Money_CurrencySO", -1), -1);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("other key material"), std::string::npos) << problems[0];
    }
    auto aside = Aside(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    // Opening the moved file under its first key shows that it was set aside intact and not merely
    // renamed after a rewrite.
    EXPECT_EQ(PrefsStore(aside[0].string(), kKey).GetInt("Money_CurrencySO", -1), 3511);
}

TEST_F(PrefsFaults, ADamagedKeyCheckIsRepairedWhenTheEntriesOpenUnderThisKey) {
    struct Case {
        const char* name;
        const char* sql;
    };
    // The first statement turns a leading 00 byte into 01 and any other into 00, then appends the
    // rest, so the value differs whatever it was. The second leaves nothing to compare against.
    const std::vector<Case> cases = {
        {"one bit flipped",
         "UPDATE prefs_meta SET value = (CASE WHEN substr(value, 1, 1) = x'00' THEN x'01' ELSE x'00' END) || "
         "substr(value, 2) WHERE name = 'key_check'"},
        {"emptied", "UPDATE prefs_meta SET value = x'' WHERE name = 'key_check'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder;
        const std::string path = folder.file("prefs.db");
        MakeSave(path);
        std::string check;
        {
            sqlite3* raw = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            // An UPDATE that matches no row still returns SQLITE_OK; the count proves that the
            // key_check row was there and was changed.
            ASSERT_EQ(sqlite3_changes(raw), 1);
            sqlite3_close(raw);
        }
        // The list belongs to the fixture, not to the loop, so reports from the previous case must
        // go.
        problems.clear();
        {
            PrefsStore s(path, kKey, Listening());
            EXPECT_EQ(s.mode(), PrefsStore::Mode::ReadWrite);
            // The message is evaluated only when the expectation fails, and then the list has a
            // first element.
            EXPECT_TRUE(problems.empty()) << problems[0];
            EXPECT_EQ(s.GetInt("Money_CurrencySO", -1), 3511);
            EXPECT_EQ(s.GetInt(Slot(kSlots - 1), -1), kSlots - 1);
        }
        EXPECT_TRUE(Aside(folder.path()).empty());
        // Mended for good: other key material is still told from this one.
        PrefsStore again(path, kKey, Listening());
        // Covers both openings of this case, since neither store's reports were cleared in
        // between.
        EXPECT_TRUE(problems.empty());
        EXPECT_EQ(again.GetInt("Money_CurrencySO", -1), 3511);
    }
}

// Errors that are the machine's or the folder's, not the file's: the store reports and stays closed,
// and the save is left exactly where and as it was.
TEST_F(PrefsFaults, ErrorsThatAreNotDamageNeverMoveAGoodFileAside) {
    struct Case {
        const char* name;
        // File modes do not hold back root, so a case that relies on them needs a child without
        // privileges.
        bool unprivileged;
        // Runs in the parent, after the save is made and its bytes are noted.
        std::function<void(const test::ScratchFolder&)> arrange;
        std::function<void()> inChild;  // run in the child just before the store opens
    };
    const std::vector<Case> cases = {
        {"a folder where the write-ahead log goes", false,
         [](const test::ScratchFolder& d) { fs::create_directory(d.file("prefs.db-wal")); }, [] {}},
        {"a file mode that forbids reading", true,
         [](const test::ScratchFolder& d) { ::chmod(d.file("prefs.db").c_str(), 0); }, [] {}},
        {"no file handles left", false, [](const test::ScratchFolder&) {},
         [] {
             // The limit is one above the highest descriptor that may be opened. With 0, 1 and 2
             // in use, no new file can be opened. It is set in the child because a lowered hard
             // limit cannot be raised again without privilege.
             struct rlimit none{3, 3};
             ::setrlimit(RLIMIT_NOFILE, &none);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder;
        std::string path = folder.file("prefs.db");
        MakeSave(path);
        std::string original = Bytes(path);
        c.arrange(folder);
        // The lambda's result arrives as r.code: 1 means the store did not stay closed, 2 that it
        // accepted a write. The problem text comes back in r.output and must name the save's path.
        auto r = test::RunChild(
            [&](std::string& out) {
                engine::Debug::SetConsoleEcho(false);
                c.inChild();
                PrefsStore s(path, kKey);
                out = s.problem();
                if (s.mode() != PrefsStore::Mode::Closed) return 1;
                return s.SetInt("Money_CurrencySO", 1) ? 2 : 0;
            },
            c.unprivileged, folder.path());
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find(path), std::string::npos) << r.output;
        EXPECT_TRUE(Aside(folder.path()).empty());
        ::chmod(path.c_str(), 0600);
        // The obstacles go before the save is read: mode 0 would stop Bytes, and a folder in the
        // log's place would stop the last store. The error_code form does not throw when there is
        // nothing to remove.
        std::error_code ec;
        fs::remove(folder.file("prefs.db-wal"), ec);
        EXPECT_EQ(Bytes(path), original);
        EXPECT_EQ(PrefsStore(path, kKey).GetInt("Money_CurrencySO", -1), 3511);
    }
}

TEST_F(PrefsFaults, AReadOnlyFolderPlaysFromTheSaveAndSavesNothing) {
    MakeSave(db());
    std::string original = Bytes(db());
    ::chmod(dir.path().c_str(), 0555);
    // The child drops privileges because root can write into a 0555 folder regardless. Its codes 1
    // to 4 tell which step failed: the mode, the reads, the refused write, or reading that write
    // back.
    auto r = test::RunChild(
        [&](std::string& out) {
            engine::Debug::SetConsoleEcho(false);
            PrefsStore s(db(), kKey);
            out = s.problem();
            if (s.mode() != PrefsStore::Mode::ReadOnly) return 1;
            if (s.GetInt("Money_CurrencySO", -1) != 3511 || s.GetInt(Slot(17), -1) != 17) return 2;
            // The run still sees what it changed; nothing reaches the file.
            if (s.SetInt("Money_CurrencySO", 4000)) return 3;
            return s.GetInt("Money_CurrencySO", -1) == 4000 ? 0 : 4;
        },
        true, dir.path());
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("nothing will be saved"), std::string::npos) << r.output;
    EXPECT_EQ(Bytes(db()), original);
    EXPECT_TRUE(Aside(dir.path()).empty());
}

TEST_F(PrefsFaults, WritesToAStoreAnotherProcessLocksAreKeptAndCommittedInOrder) {
    PrefsStore s(db(), kKey, Listening());
    // Done before the lock is taken, so the database and its tables already exist when the other
    // connection opens it.
    ASSERT_TRUE(s.SetInt("Money_CurrencySO", 100));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    // Takes SQLite's write lock at once, without waiting for a first write, so the store's own
    // writes are refused from here on.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(s.SetInt("Money_CurrencySO", 150));
    EXPECT_FALSE(s.SetInt("Money_CurrencySO", 200));
    EXPECT_FALSE(s.SetString("UnlockIDs_ETManualManager", "0,1"));
    s.DeleteKey("UnlockIDs_ETManualManager");
    EXPECT_FALSE(s.SetInt("ChestNumber_ChestManager", 3));
    // The run reads its own values back while they wait.
    EXPECT_EQ(s.GetInt("Money_CurrencySO", -1), 200);
    EXPECT_FALSE(s.HasKey("UnlockIDs_ETManualManager"));
    // 150, 200, the string, its deletion and 3: a later change to the same name does not replace
    // the earlier one in the queue.
    EXPECT_EQ(s.pendingChanges(), 5u);
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(problems.size(), 1u) << "a waiting change is reported once";

    // The transaction wrote nothing; committing it just gives the lock back.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.pendingChanges(), 0u);
    // A separate store sees what reached the file, not what `s` holds in memory. Order shows here:
    // 150 after 200 would leave 150, and the deletion before the string would leave the key
    // present.
    PrefsStore reader(db(), kKey);
    EXPECT_EQ(reader.GetInt("Money_CurrencySO", -1), 200);
    EXPECT_FALSE(reader.HasKey("UnlockIDs_ETManualManager"));
    EXPECT_EQ(reader.GetInt("ChestNumber_ChestManager", -1), 3);
}

TEST_F(PrefsFaults, AChangeStillWaitingAtTheEndIsCommittedWhenTheStoreCloses) {
    sqlite3* other = nullptr;
    {
        PrefsStore s(db(), kKey);
        ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(s.SetInt("BestRecord_DropCoinManager", 480));
        // The lock is released while `s` is still alive and Flush is never called, so the commit
        // is left to the store's destructor.
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    EXPECT_EQ(PrefsStore(db(), kKey).GetInt("BestRecord_DropCoinManager", -1), 480);
}

TEST_F(PrefsFaults, AFileSizeLimitFailsTheWriteWithoutKillingTheProgram) {
    MakeSave(db());
    auto r = test::RunChild([&](std::string& out) {
        engine::Debug::SetConsoleEcho(false);
        // By default this signal ends the process; when it is ignored, a write past the limit
        // fails with an error the store can report.
        std::signal(SIGXFSZ, SIG_IGN);
        std::vector<std::string> heard;
        PrefsStore::Options o;
        o.onProblem = [&](const std::string& why) { heard.push_back(why); };
        PrefsStore s(db(), kKey, o);
        // The limit holds for each file separately, so the write-ahead log may still grow up to
        // the database's present size. That is why one large write need not fail, and the loop
        // offers up to 50 × 20,000 = 1,000,000 bytes.
        struct rlimit limit{static_cast<rlim_t>(fs::file_size(db())), static_cast<rlim_t>(fs::file_size(db()))};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        bool saved = true;
        for (int i = 0; i < 50 && saved; ++i) saved = s.SetString("big-" + std::to_string(i), std::string(20000, 'x'));
        out = heard.empty() ? "" : heard[0];
        if (saved) return 1;
        // One refused write must give one report, and the store must still answer reads
        // afterwards.
        if (heard.size() != 1) return 2;
        return s.GetInt("Money_CurrencySO", -1) == 3511 ? 0 : 3;
    });
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("cannot save"), std::string::npos) << r.output;
    EXPECT_TRUE(Aside(dir.path()).empty());
    EXPECT_EQ(PrefsStore(db(), kKey).GetInt("Money_CurrencySO", -1), 3511);
}

// These tests go through the static Prefs, Settings and Application, whose state outlives a single
// test, so it is reset both before and after.
class PrefsKeyMaterial : public PrefsFaults {
  protected:
    void SetUp() override {
        PrefsFaults::SetUp();
        engine::Prefs::Close();
        engine::Settings::Clear();
        engine::Application::SetPersistentDataPath(folder().string());
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the store closes while its
        // folder still exists.
        engine::Prefs::Close();
        engine::Settings::Clear();
    }
    // SetUp does not create this folder itself, so its mode can be checked as the engine left it.
    fs::path folder() const { return dir.path() / "data"; }
};

TEST_F(PrefsKeyMaterial, WithoutASettingARandomKeyIsMadeOnceAndKeptOwnerOnly) {
    ASSERT_TRUE(engine::Prefs::SetInt("Money_CurrencySO", 777));
    std::string keyFile = (folder() / "prefs.key").string();
    std::string key = test::ReadFile(keyFile);
    // 64 hexadecimal digits, which is 32 bytes, and a newline.
    EXPECT_EQ(key.size(), 65u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef\n"), std::string::npos);
    // Checked while the store is open: SQLite normally deletes the -wal and -shm files when the
    // last connection closes.
    for (const char* f : {"prefs.key", "prefs.db", "prefs.db-wal", "prefs.db-shm"})
        EXPECT_EQ(FileMode((folder() / f).string()), 0600) << f;
    EXPECT_EQ(FileMode(folder().string()), 0700);
    engine::Prefs::Close();
    // The first access after Close opens the store again, here with the key read back from the
    // file.
    EXPECT_EQ(engine::Prefs::GetInt("Money_CurrencySO", -1), 777);
    EXPECT_EQ(test::ReadFile(keyFile), key);

    // Another install draws another key.
    test::ScratchFolder other;
    std::string error;
    auto second = engine::PrefsKeyFile::LoadOrCreate(other.path().string(), error);
    ASSERT_TRUE(second) << error;
    // LoadOrCreate returns the key without the file's newline. Without adding it, the two strings
    // would differ even for equal keys.
    EXPECT_NE(*second + "\n", key);
}

TEST_F(PrefsKeyMaterial, AKeyFileThatHoldsNoKeyStopsTheStoreAndIsNeverReplaced) {
    ASSERT_TRUE(engine::Prefs::SetInt("Money_CurrencySO", 777));
    // Closed before the key file is overwritten, so that the next Open has to read the new text.
    engine::Prefs::Close();
    std::string keyFile = (folder() / "prefs.key").string();
    test::WriteText(keyFile, "not a key\n");
    std::string save = Bytes((folder() / "prefs.db").string());
    EXPECT_EQ(engine::Prefs::Open(), PrefsStore::Mode::Closed);
    EXPECT_NE(engine::Prefs::Problem().find(keyFile), std::string::npos) << engine::Prefs::Problem();
    EXPECT_FALSE(engine::Prefs::SetInt("Money_CurrencySO", 1));
    EXPECT_EQ(test::ReadFile(keyFile), "not a key\n");
    EXPECT_EQ(Bytes((folder() / "prefs.db").string()), save);
}

TEST_F(PrefsKeyMaterial, AnEmptyOrShortKeySettingIsRefusedAndTheSaveLeftAlone) {
    ASSERT_TRUE(engine::Prefs::SetInt("Money_CurrencySO", 777));
    engine::Prefs::Close();
    const std::string db = (folder() / "prefs.db").string();
    struct Case {
        const char* name;
        // nullopt means the source is not given at all; an empty string means it is given and
        // empty, which must be refused and not passed over in favour of the key file.
        std::optional<std::string> setting, env;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"an empty setting", "", std::nullopt, "is empty"},
        {"a five-character setting", "12345", std::nullopt, "only 5 characters long"},
        {"an empty environment variable", std::nullopt, "", "is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string save = Bytes(db);
        engine::Settings::Clear();
        if (c.setting) engine::Settings::Set("prefs_key", *c.setting);
        test::ScopedEnv env("ZORBEL_PREFS_KEY", c.env);
        std::vector<std::string> heard;
        // The listener refers to this iteration's `heard`, so it is taken off again before the
        // iteration ends.
        engine::Prefs::SetProblemListener([&](const std::string& why) { heard.push_back(why); });
        EXPECT_EQ(engine::Prefs::Open(), PrefsStore::Mode::Closed);
        const std::string problem = engine::Prefs::Problem();
        EXPECT_NE(problem.find("prefs_key"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_NE(problem.find("at least 8 characters"), std::string::npos) << problem;
        EXPECT_FALSE(engine::Prefs::SetInt("Money_CurrencySO", 1));
        // The default comes back, not 777: a refused key gives no access to the old save.
        EXPECT_EQ(engine::Prefs::GetInt("Money_CurrencySO", -1), -1);
        // Open, SetInt and GetInt all met the closed store, yet the problem is reported once.
        EXPECT_EQ(heard.size(), 1u);
        engine::Prefs::SetProblemListener(nullptr);
        engine::Prefs::Close();
        EXPECT_EQ(Bytes(db), save);
        EXPECT_TRUE(Aside(folder()).empty());
    }
    // The save is still the key file's, whole.
    engine::Settings::Clear();
    // With settings cleared and the scoped variable gone, the key file is used again and still
    // opens the save.
    EXPECT_EQ(engine::Prefs::GetInt("Money_CurrencySO", -1), 777);
}

TEST_F(PrefsKeyMaterial, LooseModesOfAnOlderSaveAreNarrowedToTheOwner) {
    ASSERT_TRUE(engine::Prefs::SetInt("Money_CurrencySO", 5));
    engine::Prefs::Close();
    for (const char* f : {"prefs.key", "prefs.db"}) ::chmod((folder() / f).c_str(), 0644);
    // A read alone reopens the store, and that is enough to bring both modes from 0644 to 0600.
    EXPECT_EQ(engine::Prefs::GetInt("Money_CurrencySO", -1), 5);
    for (const char* f : {"prefs.key", "prefs.db"}) EXPECT_EQ(FileMode((folder() / f).string()), 0600) << f;
}

}  // namespace
