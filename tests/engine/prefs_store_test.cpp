/*
 * Tests the preferences store through its own calls, through a plain SQLite connection to the same
 * file, and through the process-wide Prefs facade. Many tests write with one store, let its scope
 * end and open another on the same path, so that the values read come from disk. In between, some
 * alter rows or put a different file in place, to see which entries are refused and which files
 * are moved aside. Log captures start after the setup, so their counts leave it out. The facade
 * tests share global state and therefore close the store before and after each test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "engine/store/PrefsStore.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

using engine::PrefsStore;
namespace fs = std::filesystem;

namespace {

constexpr const char* kKey = "test key material";

std::string ReadAll(const fs::path& p) {
    // The stream buffer iterators copy raw bytes without skipping white space. A file that cannot
    // be opened gives an empty string, so callers may ask for a log that is no longer there.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The database files moved aside in a folder (their journals left out).
std::vector<fs::path> AsideFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        bool journal = name.ends_with("-wal") || name.ends_with("-shm");
        // Only files set aside as broken match. A file moved because of another key has a
        // different prefix and is not counted here.
        if (name.starts_with("prefs.db.broken-") && !journal) out.push_back(e.path());
    }
    return out;
}

// A second, plain SQLite connection onto the store's file, as an attacker or a crash-recovery tool sees it.
class RawDb {
  public:
    explicit RawDb(const std::string& path) {
        // Without the CREATE flag a wrong path is not turned into a new empty database; the later
        // queries fail instead.
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawDb() { sqlite3_close_v2(db_); }
    int Count() {
        // Stays -1 when the query cannot run, which keeps a failure apart from an empty table,
        // where the count is 0.
        int n = -1;
        Query("SELECT count(*) FROM prefs", [&](sqlite3_stmt* st) { n = sqlite3_column_int(st, 0); });
        return n;
    }
    std::string Text(const char* sql) {
        std::string s;
        // The text is copied at once, because SQLite's pointer is valid only until the statement
        // moves on. With several rows the last one stays.
        Query(sql, [&](sqlite3_stmt* st) { s = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)); });
        return s;
    }
    // Every row's columns, each as raw bytes.
    std::vector<std::vector<std::string>> Rows() {
        std::vector<std::vector<std::string>> rows;
        // The tests use these positions as indexes: 0 is the hidden key, 2 the nonce, 3 the value
        // and 4 the tag.
        Query("SELECT key_hash, type, nonce, value, tag FROM prefs", [&](sqlite3_stmt* st) {
            std::vector<std::string> row;
            for (int c = 0; c < 5; ++c) {
                auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                // Blobs may contain zero bytes, so the length comes from SQLite and not from a
                // terminator. SQLite gives a null pointer for an empty blob, which becomes an
                // empty string.
                row.emplace_back(p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
                                   : "");
            }
            rows.push_back(row);
        });
        return rows;
    }
    void Exec(const std::string& sql) {
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }

  private:
    template <class F>
    void Query(const char* sql, F&& onRow) {
        sqlite3_stmt* st = nullptr;
        // A failed ASSERT returns from Query before onRow has run, so the callers hand back their
        // starting values.
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        while (sqlite3_step(st) == SQLITE_ROW) onRow(st);
        sqlite3_finalize(st);
    }
    sqlite3* db_ = nullptr;
};

class PrefsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { engine::Debug::SetConsoleEcho(false); }
    std::string dbPath() const { return dir.file("prefs.db"); }
    test::ScratchFolder dir;
};

TEST_F(PrefsStoreTest, ValuesOfEveryTypeSurviveClosingAndReopening) {
    // Zero and both ends of the integer range are included, as the values most easily lost to a
    // conversion or mistaken for absence.
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"zero", 0}, {"minus", -999}, {"min", INT_MIN}, {"max", INT_MAX}};
    const std::vector<std::pair<std::string, float>> floats = {
        {"half", 0.5f}, {"tiny", 1e-38f}, {"neg", -123.25f}, {"big", 3.4e38f}};
    // The last string gets an explicit length of 3; built from the literal alone it would end at
    // the zero byte and hold only "a".
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""}, {"ids", "0,1,2,18"}, {"utf8", "额外获得 {0} 金币"}, {"nul", std::string("a\0b", 3)}};
    {
        PrefsStore s(dbPath(), kKey);
        ASSERT_TRUE(s.isOpen());
        for (auto& [k, v] : ints) EXPECT_TRUE(s.SetInt("i." + k, v));
        for (auto& [k, v] : floats) EXPECT_TRUE(s.SetFloat("f." + k, v));
        for (auto& [k, v] : strings) EXPECT_TRUE(s.SetString("s." + k, v));
    }
    test::LogCapture log;
    PrefsStore s(dbPath(), kKey);
    // The defaults 7, 7.0 and "default" match none of the saved values, so a lost entry cannot
    // pass for a stored one.
    for (auto& [k, v] : ints) EXPECT_EQ(s.GetInt("i." + k, 7), v) << k;
    for (auto& [k, v] : floats) EXPECT_EQ(s.GetFloat("f." + k, 7.0f), v) << k;
    for (auto& [k, v] : strings) EXPECT_EQ(s.GetString("s." + k, "default"), v) << k;
    // An empty string is still an entry, so its key must be reported as present.
    EXPECT_TRUE(s.HasKey("s.empty"));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(PrefsStoreTest, AbsentKeysGiveTheDefaults) {
    PrefsStore s(dbPath(), kKey);
    EXPECT_EQ(s.GetInt("never"), 0);
    EXPECT_EQ(s.GetInt("never", -999), -999);
    EXPECT_EQ(s.GetFloat("never"), 0.0f);
    EXPECT_EQ(s.GetFloat("never", 0.5f), 0.5f);
    EXPECT_EQ(s.GetString("never"), "");
    EXPECT_EQ(s.GetString("never", "x"), "x");
    EXPECT_FALSE(s.HasKey("never"));
}

TEST_F(PrefsStoreTest, AValueReadAsAnotherTypeGivesTheDefault) {
    PrefsStore s(dbPath(), kKey);
    s.SetInt("int", 5);
    s.SetFloat("float", 2.5f);
    s.SetString("string", "12");
    EXPECT_EQ(s.GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(s.GetString("int", "d"), "d");
    EXPECT_EQ(s.GetInt("float", -1), -1);
    EXPECT_EQ(s.GetString("float", "d"), "d");
    // The text "12" looks like a number, but it is not parsed: the stored type alone decides.
    EXPECT_EQ(s.GetInt("string", -1), -1);
    EXPECT_EQ(s.GetFloat("string", -1.0f), -1.0f);
    // Saving another type under a key replaces the entry and its type.
    s.SetString("int", "now text");
    EXPECT_EQ(s.GetInt("int", -1), -1);
    EXPECT_EQ(s.GetString("int"), "now text");
}

TEST_F(PrefsStoreTest, DeleteKeyAndDeleteAll) {
    PrefsStore s(dbPath(), kKey);
    s.SetInt("0-1", 4);
    s.SetInt("0-2", 5);
    s.SetString("other", "x");
    s.DeleteKey("0-1");
    EXPECT_EQ(s.GetInt("0-1", -999), -999);
    EXPECT_FALSE(s.HasKey("0-1"));
    EXPECT_EQ(s.GetInt("0-2", -999), 5);
    s.DeleteKey("never saved");  // harmless
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("0-2"));
    EXPECT_FALSE(s.HasKey("other"));
    // Counted through a separate connection, so the rows must be gone from the database itself and
    // not just hidden by the store.
    EXPECT_EQ(RawDb(dbPath()).Count(), 0);
}

TEST_F(PrefsStoreTest, EveryWriteIsCommittedBeforeTheCallReturns) {
    PrefsStore s(dbPath(), kKey);
    // Another connection sees only committed transactions, so each count below proves that the
    // preceding call had committed by the time it returned. Write-ahead logging lets it read while
    // the store stays open.
    RawDb other(dbPath());
    EXPECT_EQ(other.Text("PRAGMA journal_mode"), "wal");
    s.SetInt("a", 1);
    EXPECT_EQ(other.Count(), 1);
    s.SetString("b", "x");
    EXPECT_EQ(other.Count(), 2);
    s.DeleteKey("a");
    EXPECT_EQ(other.Count(), 1);
}

TEST_F(PrefsStoreTest, NoKeyOrValueIsStoredInClear) {
    {
        PrefsStore s(dbPath(), kKey);
        s.SetString("VisibleKeyName_DropCoin", "PlainTextNeedle");
        // On a little-endian machine this number lies in memory as the bytes DE C0 17 5A, which is
        // the sequence searched for below. Four distinct bytes make a chance match unlikely.
        s.SetInt("AnotherVisibleKey", 0x5A17C0DE);
        // Still open: the write-ahead log holds the pages now.
        std::string bytes = ReadAll(dbPath()) + ReadAll(dbPath() + "-wal");
        EXPECT_EQ(bytes.find("VisibleKeyName"), std::string::npos);
        EXPECT_EQ(bytes.find("AnotherVisibleKey"), std::string::npos);
        EXPECT_EQ(bytes.find("PlainTextNeedle"), std::string::npos);
        EXPECT_EQ(bytes.find("\xDE\xC0\x17\x5A"), std::string::npos);
    }
    // Read again after closing, when the log's pages have normally been copied into the main file.
    // If the log is gone, its part of the string is empty.
    std::string bytes = ReadAll(dbPath()) + ReadAll(dbPath() + "-wal");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find("VisibleKeyName"), std::string::npos);
    EXPECT_EQ(bytes.find("PlainTextNeedle"), std::string::npos);
    EXPECT_EQ(bytes.find("\xDE\xC0\x17\x5A"), std::string::npos);
}

TEST_F(PrefsStoreTest, EachWriteUsesAFreshNonce) {
    PrefsStore s(dbPath(), kKey);
    s.SetInt("same", 42);
    // Read while the store is open, through a connection that lasts for this one statement.
    auto first = RawDb(dbPath()).Rows();
    s.SetInt("same", 42);
    auto second = RawDb(dbPath()).Rows();
    ASSERT_EQ(first.size(), 1u);
    // Still one row: the second write replaced the first. That works only because the hidden form
    // of a key is the same each time, while nonce and ciphertext change.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0][0], second[0][0]);  // same hidden key
    EXPECT_NE(first[0][2], second[0][2]);  // new nonce
    EXPECT_NE(first[0][3], second[0][3]);  // so a new ciphertext for the same value
    EXPECT_EQ(first[0][2].size(), 12u);
    EXPECT_EQ(first[0][4].size(), 16u);
}

TEST_F(PrefsStoreTest, TamperedEntriesReadAsAbsentWithAnErrorLogged) {
    struct Case {
        const char* name;
        std::string sql;  // applied to the only integer entry, "money"
    };
    // The first statement picks between two constants so that the value really changes whatever it
    // was: bytes that happen to be 00000000 become 01000000, and others become 00000000. The
    // truncation cuts the integer from four bytes to two.
    const std::vector<Case> cases = {
        {"value changed",
         "UPDATE prefs SET value = CASE WHEN value = x'00000000' THEN x'01000000' ELSE x'00000000' END "
         "WHERE type = 1"},
        {"tag changed", "UPDATE prefs SET tag = zeroblob(16) WHERE type = 1"},
        {"nonce changed", "UPDATE prefs SET nonce = zeroblob(12) WHERE type = 1"},
        {"type relabelled", "UPDATE prefs SET type = 2 WHERE type = 1"},
        {"value truncated", "UPDATE prefs SET value = substr(value, 1, 2) WHERE type = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder;
        std::string path = folder.file("prefs.db");
        {
            PrefsStore s(path, kKey);
            s.SetInt("money", 1234);
            s.SetString("name", "kept");
        }
        // The connection is a temporary and closes at the end of this statement, before the store
        // opens the file again.
        RawDb(path).Exec(c.sql);
        test::LogCapture log;
        PrefsStore s(path, kKey);
        EXPECT_EQ(s.GetInt("money", -1), -1);
        // Reading as a float matters for the relabelled entry: a changed type must not make the
        // value readable under that other type.
        EXPECT_EQ(s.GetFloat("money", -1.0f), -1.0f);
        EXPECT_FALSE(s.HasKey("money"));
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "failed authentication"));
        EXPECT_EQ(s.GetString("name"), "kept");  // untouched entries stay readable
        // A new write replaces the bad entry.
        s.SetInt("money", 5);
        // The bad row does not block its key: the write goes through and the new value passes
        // authentication.
        EXPECT_EQ(s.GetInt("money", -1), 5);
    }
}

TEST_F(PrefsStoreTest, AValueMovedUnderAnotherKeyFailsAuthentication) {
    {
        PrefsStore s(dbPath(), kKey);
        s.SetInt("money", 10);
        s.SetInt("chests", 999999);
    }
    // Copy the chest count's sealed value over the money entry, keeping the money's hidden key.
    auto rows = RawDb(dbPath()).Rows();
    ASSERT_EQ(rows.size(), 2u);
    {
        RawDb raw(dbPath());
        // The update reads from a copy, because the table itself changes row by row. Without it
        // the second row could receive values that the first had just been given.
        raw.Exec("CREATE TABLE copy AS SELECT * FROM prefs");
        // With exactly two rows, the row whose hidden key differs is the other one, so the entries
        // trade nonce, value and tag. Each sealed value is whole but sits under the wrong key.
        raw.Exec(
            "UPDATE prefs SET nonce = (SELECT nonce FROM copy WHERE copy.key_hash != prefs.key_hash), "
            "value = (SELECT value FROM copy WHERE copy.key_hash != prefs.key_hash), "
            "tag = (SELECT tag FROM copy WHERE copy.key_hash != prefs.key_hash)");
    }
    test::LogCapture log;
    PrefsStore s(dbPath(), kKey);
    EXPECT_EQ(s.GetInt("money", -1), -1);
    EXPECT_EQ(s.GetInt("chests", -1), -1);
    // One error for each of the two reads, since both entries were exchanged.
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
}

TEST_F(PrefsStoreTest, AnotherKeyMaterialCannotReadTheValues) {
    {
        PrefsStore s(dbPath(), kKey);
        s.SetInt("money", 10);
    }
    PrefsStore other(dbPath(), "another key");
    EXPECT_FALSE(other.HasKey("money"));
    EXPECT_EQ(other.GetInt("money", -1), -1);
}

TEST_F(PrefsStoreTest, ABrokenFileIsMovedAsideAndAFreshStoreStarts) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The second content begins with the 16 bytes that open an SQLite file, the zero byte
    // included, hence the explicit length. With 100 more bytes it has 116, less than the smallest
    // SQLite page of 512, so it resembles a database only at the start.
    const std::vector<Case> cases = {
        {"text", "this is not a database, just some text that was left here\n" + std::string(4096, 'x')},
        {"truncated header", std::string("SQLite format 3\0", 16) + std::string(100, '\x7f')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchFolder folder;
        std::string path = folder.file("prefs.db");
        { std::ofstream(path, std::ios::binary) << c.content; }
        test::LogCapture log;
        {
            PrefsStore s(path, kKey);
            ASSERT_TRUE(s.isOpen());
            EXPECT_TRUE(log.Contains(engine::LogType::Error, "moved to"));
            EXPECT_EQ(s.GetInt("money", 3), 3);
            // The fresh store has to accept writes at once, within the same open that moved the
            // broken file.
            EXPECT_TRUE(s.SetInt("money", 77));
        }
        // The broken file is kept, byte for byte, under a new name beside the fresh store.
        auto aside = AsideFiles(folder.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadAll(aside[0]), c.content);
        // Cleared so that the count below covers only the second opening, which must find a sound
        // file and have nothing to report.
        log.Clear();
        PrefsStore again(path, kKey);
        EXPECT_EQ(again.GetInt("money", 3), 77);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    }
}

TEST_F(PrefsStoreTest, AForeignDatabaseIsMovedAsideUnchanged) {
    {
        // A valid SQLite file of some other program, with a table of the same name.
        sqlite3* db = nullptr;
        sqlite3_open(dbPath().c_str(), &db);
        // The table has the expected name but other columns, so the name alone must not make the
        // file count as a preferences store.
        sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, v TEXT); INSERT INTO prefs VALUES ('a', 'b')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    test::LogCapture log;
    PrefsStore s(dbPath(), kKey);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "moved to"));
    EXPECT_TRUE(s.SetInt("money", 1));
    EXPECT_EQ(s.GetInt("money"), 1);
    auto aside = AsideFiles(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    // Read with plain SQLite, since the moved file belongs to another program; its row must still
    // be there.
    EXPECT_EQ(RawDb(aside[0].string()).Text("SELECT v FROM prefs WHERE name = 'a'"), "b");
}

TEST_F(PrefsStoreTest, WritesFromSeveralThreadsAllLand) {
    PrefsStore s(dbPath(), kKey);
    // Appended: GCC 12 falsely warns (-Wrestrict) on "literal" + string.
    auto key = [](int t, int i) {
        // Thread 2 with number 5 gives "t2-5", so no two threads share a key.
        return std::string("t").append(std::to_string(t)).append("-").append(std::to_string(i));
    };
    std::vector<std::thread> threads;
    // Each thread takes its own copy of t, because the loop variable changes while the threads
    // run. The store and the key function are shared by reference and must stay alive until the
    // joins below.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&s, &key, t] {
            // With i below 20, t * 100 + i differs for every pair: thread 3 ends at 319. A value
            // that landed under the wrong key would therefore show.
            for (int i = 0; i < 20; ++i) s.SetInt(key(t, i), t * 100 + i);
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i) EXPECT_EQ(s.GetInt(key(t, i), -1), t * 100 + i);
}

class PrefsFacade : public PrefsStoreTest {
  protected:
    void SetUp() override {
        PrefsStoreTest::SetUp();
        // The facade keeps one store for the whole process, so one left open by an earlier test
        // must go before the data path is changed.
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
    }
    void TearDown() override {
        engine::Prefs::Close();
        // Settings are global as well; a key left behind would be used by later tests.
        engine::Settings::Clear();
    }
};

TEST_F(PrefsFacade, LivesInTheDataFolderUnderTheKeySetting) {
    // The key is set before the first access, because that access opens the store.
    engine::Settings::Set("prefs_key", "first key");
    EXPECT_TRUE(engine::Prefs::SetInt("BestRecord_DropCoinManager", 480));
    EXPECT_TRUE(fs::exists(dir.file("prefs.db")));
    EXPECT_EQ(engine::Prefs::FilePath(), dir.file("prefs.db"));
    engine::Prefs::Close();
    // The read after Close opens the file again under the same key, so 480 has come from disk.
    EXPECT_EQ(engine::Prefs::GetInt("BestRecord_DropCoinManager"), 480);

    engine::Prefs::Close();
    // Changed while the store is closed, so that the next access opens the file with the new key.
    engine::Settings::Set("prefs_key", "second key");
    // Under other key material the store is not this key's: it goes aside whole, and a fresh one starts.
    EXPECT_EQ(engine::Prefs::GetInt("BestRecord_DropCoinManager", -1), -1);
    engine::Prefs::Close();
    // Gathered by hand because AsideFiles accepts only the "broken-" prefix, while a file of
    // another key is renamed with "other-key-".
    std::vector<fs::path> aside;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("prefs.db.other-key-") &&
            !e.path().string().ends_with("-wal") && !e.path().string().ends_with("-shm"))
            aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    // The first key still opens the moved file, so changing the setting has cost no data.
    EXPECT_EQ(PrefsStore(aside[0].string(), "first key").GetInt("BestRecord_DropCoinManager", -1), 480);
}

TEST_F(PrefsFacade, ADataFolderChangeReopensTheStoreThere) {
    engine::Prefs::SetString("k", "in first");
    test::ScratchFolder second;
    // No Close comes before this: the facade itself has to notice the new path on its next access
    // and leave the first store.
    engine::Application::SetPersistentDataPath(second.path().string());
    EXPECT_FALSE(engine::Prefs::HasKey("k"));
    engine::Prefs::SetString("k", "in second");
    engine::Application::SetPersistentDataPath(dir.path().string());
    // Going back must find the first folder's own value, which shows that the write in between
    // went to the second folder alone.
    EXPECT_EQ(engine::Prefs::GetString("k"), "in first");
    engine::Prefs::Close();
}

}  // namespace
