/*
 * Checks the typed layer over the key-value store, both for single values and for whole records
 * saved field by field. A record lists its own fields through VisitFields, and the layer turns
 * them into keys of the form name.field, passing over kinds it doesn't support. Several tests
 * close the store between writing and reading, so that the values have to come from the file. The
 * last test runs the demonstration component and reads its log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MyCommon/DataPersistence/Demo_PlayerPrefsExtend.h"
#include "MyCommon/DataPersistence/PlayerPrefsExtend.h"
#include "engine/Engine.h"
#include "engine/store/Prefs.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

using Common::PlayerPrefsExtend;

namespace {

// Every supported field kind, two the layer must skip, and constructor values that show what was loaded.
struct Profile {
    std::string Name = "ctor name";
    std::int32_t Age = 7;
    float Speed = 9.5f;
    bool Flag = true;
    double Ratio = 0.25;
    std::string Note;

    // Hands each field's name and a reference to it to the visitor. Self is a template parameter
    // so that one list can serve a const record being saved and a mutable one being loaded. The
    // names become part of the stored keys, so renaming one orphans the values saved under it.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor&& visit) {
        visit("Name", self.Name);
        visit("Age", self.Age);
        visit("Speed", self.Speed);
        visit("Flag", self.Flag);
        visit("Ratio", self.Ratio);
        visit("Note", self.Note);
    }
};

class PlayerPrefsExtendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        // Closes whatever store is open before the folder changes; the next call then opens the
        // one in this test's folder.
        engine::Prefs::Close();
        engine::Application::SetPersistentDataPath(dir.path().string());
    }
    // Runs before dir is destroyed, so the store is not left open on a folder that is going away.
    void TearDown() override { engine::Prefs::Close(); }
    test::ScratchFolder dir;
};

TEST_F(PlayerPrefsExtendTest, TypedCallsUseTheKeysUnchangedInTheStore) {
    PlayerPrefsExtend::SaveInt("0-3", 12);
    PlayerPrefsExtend::SaveFloat("BgmVolume_AudioManager", 0.75f);
    PlayerPrefsExtend::SaveString("UnlockIDs_ETManualManager", "0,1,2");
    engine::Prefs::Close();  // read back from the file
    EXPECT_EQ(engine::Prefs::GetInt("0-3"), 12);
    EXPECT_EQ(PlayerPrefsExtend::GetFloat("BgmVolume_AudioManager", 0.5f), 0.75f);
    EXPECT_EQ(PlayerPrefsExtend::GetString("UnlockIDs_ETManualManager"), "0,1,2");
    // Without a fallback argument, a missing key reads as 0, 0.0 or the empty string.
    EXPECT_EQ(PlayerPrefsExtend::GetInt("CurrentLevel_LevelManager"), 0);
    EXPECT_EQ(PlayerPrefsExtend::GetFloat("SFXVolume_AudioManager"), 0.0f);
    EXPECT_EQ(PlayerPrefsExtend::GetString("never"), "");
    PlayerPrefsExtend::DeleteKey("0-3");
    // A fallback other than 0 tells a deleted key from a stored zero.
    EXPECT_EQ(PlayerPrefsExtend::GetInt("0-3", -999), -999);
    EXPECT_TRUE(PlayerPrefsExtend::HasKey("BgmVolume_AudioManager"));
    PlayerPrefsExtend::DeleteAll();
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("BgmVolume_AudioManager"));
}

TEST_F(PlayerPrefsExtendTest, SaveClassStoresEachSupportedFieldUnderNameDotField) {
    Profile p;
    p.Name = "Ann";
    p.Age = 20;
    p.Speed = 1.25f;
    p.Flag = false;
    p.Ratio = 4.0;
    // An empty string must still be written. Reading it back would give the same result as a
    // missing key, so the check below uses HasKey.
    p.Note = "";
    PlayerPrefsExtend::SaveClass("user", p);
    EXPECT_EQ(PlayerPrefsExtend::GetString("user.Name"), "Ann");
    EXPECT_EQ(PlayerPrefsExtend::GetInt("user.Age"), 20);
    EXPECT_EQ(PlayerPrefsExtend::GetFloat("user.Speed"), 1.25f);
    EXPECT_TRUE(PlayerPrefsExtend::HasKey("user.Note"));
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("user.Flag"));
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("user.Ratio"));
}

TEST_F(PlayerPrefsExtendTest, GetClassValueReadsSupportedFieldsAndLeavesOthersAsConstructed) {
    Profile p;
    p.Name = "Ann";
    p.Age = 20;
    p.Speed = 1.25f;
    // Flag and Ratio are set away from their constructor values, so finding true and 0.25 after
    // loading proves that they were left alone.
    p.Flag = false;
    p.Ratio = 4.0;
    p.Note = "note";
    PlayerPrefsExtend::SaveClass("user", p);
    engine::Prefs::Close();
    Profile back = PlayerPrefsExtend::GetClassValue<Profile>("user");
    EXPECT_EQ(back.Name, "Ann");
    EXPECT_EQ(back.Age, 20);
    EXPECT_EQ(back.Speed, 1.25f);
    EXPECT_EQ(back.Note, "note");
    EXPECT_TRUE(back.Flag);       // neither saved nor loaded
    EXPECT_EQ(back.Ratio, 0.25);  // a 64-bit float is not a supported field either
}

TEST_F(PlayerPrefsExtendTest, GetClassValueOfAnUnsavedNameGivesEmptyAndZeroFields) {
    // Puts a record under another name, so the load must go by the name and not pick up any record
    // that exists.
    PlayerPrefsExtend::SaveClass("someone else", Profile{});
    Profile none = PlayerPrefsExtend::GetClassValue<Profile>("user");
    // Supported fields are overwritten even when nothing was saved: Age becomes 0 instead of
    // keeping its 7. A caller can't rely on constructor values as defaults for them.
    EXPECT_EQ(none.Name, "");
    EXPECT_EQ(none.Age, 0);
    EXPECT_EQ(none.Speed, 0.0f);
    EXPECT_TRUE(none.Flag);
}

TEST_F(PlayerPrefsExtendTest, TheDemonstrationClearsTheStoreAndPrintsTheRecordItReadBack) {
    // An unrelated key that must be gone afterwards, which shows that the demonstration empties
    // the whole store and not just its own record.
    PlayerPrefsExtend::SaveInt("BestRecord_DropCoinManager", 480);
    engine::Runtime rt;
    test::LogCapture log;
    auto* go = engine::GameObject::Create("demo");
    go->AddComponent<Common::Demo_PlayerPrefsExtend>();
    rt.RunFrames(1);
    std::vector<std::string> info;
    // Keeps plain log lines, so a warning or an error would not disturb the exact comparison.
    for (auto& l : log.lines())
        if (l.type == engine::LogType::Log) info.push_back(l.text);
    // Compared letter for letter, including the spelling and the trailing space of the last line.
    EXPECT_EQ(info,
              (std::vector<std::string>{"user name: Name", "user Age: 20", "user Describe: Descripbe "}));
    EXPECT_FALSE(PlayerPrefsExtend::HasKey("BestRecord_DropCoinManager"));
    EXPECT_EQ(PlayerPrefsExtend::GetString("user.dse"), "text");
    EXPECT_EQ(PlayerPrefsExtend::GetString("user.text"), "text");
}

}  // namespace
