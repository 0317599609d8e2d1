// A save that cannot commit on the real main scene: the general log file has it, the player is told once
// with the reason, and the values land once the store is free again.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "MyCommon/Logger/CLogger.h"
#include "Scene/MainScene.h"
#include "UI/TipWindow.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "engine/store/PrefsStore.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

namespace {

class SaveProblemTipTest : public ::testing::Test {
  protected:
    SaveProblemTipTest() {
        engine::Debug::SetConsoleEcho(false);
        // The store is process-wide, so one left open by an earlier test is closed before the path
        // and key change.
        engine::Prefs::Close();
        engine::Settings::Clear();
        engine::Settings::Set("prefs_key", "tip test key");
        engine::Application::SetPersistentDataPath(dir.path().string());
        Common::CLogger::Reset();
    }
    ~SaveProblemTipTest() override {
        // This body runs before the members are destroyed, so the log and the store are released
        // while the scratch folder still exists. The folder is declared first and therefore goes
        // last.
        Common::CLogger::Reset();
        engine::Prefs::Close();
        engine::Settings::Clear();
    }
    // The messages of the tip dialogs showing now.
    static std::vector<std::string> ShownTips() {
        std::vector<std::string> out;
        // Other tips may be up as well, so only visible dialogs with the save message count.
        for (TipWindow* w : engine::FindObjectsOfType<TipWindow>())
            if (w->gameObject()->activeInHierarchy() && w->message_Text &&
                w->message_Text->text.find("Progress cannot be saved") != std::string::npos)
                out.push_back(w->message_Text->text);
        return out;
    }
    test::ScratchFolder dir;
    test::LogCapture log;
    engine::Runtime rt;
};

TEST_F(SaveProblemTipTest, ALockedStoreIsLoggedToTheFileAndToldOnceThenCatchesUp) {
    Common::PlayerPrefsExtend::SaveInt("ChestNumber_ChestManager", 4);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(engine::Prefs::FilePath().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the game's own commits fail as locked
    // until this connection commits.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    MainScene::Build();
    rt.RunFrames(3);
    // Two values change while the lock is held, yet only one tip may appear.
    Common::PlayerPrefsExtend::SaveInt("ChestNumber_ChestManager", 9);
    Common::PlayerPrefsExtend::SaveInt("BestRecord_DropCoinManager", 77);
    rt.RunFrames(3);
    std::vector<std::string> tips = ShownTips();
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_NE(tips[0].find("locked"), std::string::npos) << tips[0];
    EXPECT_NE(test::ReadFile(dir.file("Brelvok.log")).find("Prefs: cannot save (database is locked)"),
              std::string::npos);
    // The run goes on with its own values.
    EXPECT_EQ(Common::PlayerPrefsExtend::GetInt("ChestNumber_ChestManager"), 9);

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    rt.RunFrames(1);
    EXPECT_TRUE(engine::Prefs::Flush());
    // A second store on the same file sees what was really written, not the values the game holds
    // in memory. The default -1 would reveal a key that did not arrive.
    engine::PrefsStore reader(engine::Prefs::FilePath(), "tip test key");
    EXPECT_EQ(reader.GetInt("ChestNumber_ChestManager", -1), 9);
    EXPECT_EQ(reader.GetInt("BestRecord_DropCoinManager", -1), 77);
    EXPECT_EQ(ShownTips().size(), 1u) << "told once per run";
}

}  // namespace
