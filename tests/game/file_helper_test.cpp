/*
 * Runs the file name helpers, the file and folder operations and the section/key text parser, then
 * compares what is left on disk, returned or logged. Plain TEST cases cover functions that need
 * only a string; fixture cases work on real files in a scratch folder and read captured console
 * lines for what was reported. The engine's data paths are global, so the fixture points the
 * persistent one at a second scratch folder and puts both back to "." afterwards. Most tests run
 * in steps that build on the files left by the step before, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "MyCommon/ConfigurationReader.h"
#include "MyCommon/Helper/FileHelper.h"
#include "MyCommon/Logger/CLogger.h"
#include "engine/Engine.h"
#include "support/LogCapture.h"
#include "support/ScratchFolder.h"

using Common::AssetType;
using Common::ConfigSections;
using Common::ConfigurationReader;
using Common::FileHelper;
using engine::LogType;
namespace fs = std::filesystem;

namespace {

class FileHelperTest : public ::testing::Test {
  protected:
    // Persistent data goes to logs, not dir, so anything written there cannot turn up when a test
    // lists or searches dir.
    void SetUp() override {
        engine::Debug::SetConsoleEcho(false);
        Common::CLogger::Reset();
        engine::Application::SetPersistentDataPath(logs.path());
    }
    // The streaming assets path is put back here although SetUp leaves it alone, because some
    // tests change it and the value would carry over into the next test.
    void TearDown() override {
        Common::CLogger::Reset();
        engine::Application::SetPersistentDataPath(".");
        engine::Application::SetStreamingAssetsPath(".");
    }
    // Directory iteration has no fixed order, so the paths are sorted, and they are relative to
    // root so that trees under different roots can be compared. Only regular files are listed; a
    // leftover empty folder does not show. A missing root throws.
    std::vector<std::string> FilesUnder(const std::string& root) {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    test::ScratchFolder dir, logs;
    test::LogCapture console;
};

// Letter case is ignored and only the last extension counts: "archive.tar.gz" is judged by "gz"
// and gives None. The dot in "a.b/c" belongs to the folder, so that file has no extension. ".png"
// still counts as a texture, unlike std::filesystem, which sees a bare name without extension
// there.
TEST(FileHelperNames, AssetTypeByExtension) {
    struct Case {
        const char* file;
        AssetType type;
    } cases[] = {
        {"a/b.TGA", AssetType::Texture2D},
        {"Tree.PNG", AssetType::Texture2D},
        {"x.controller", AssetType::AnimatorController},
        {"hero.prefab", AssetType::GameObject},
        {"m.fbx", AssetType::GameObject},
        {"skin.mat", AssetType::Material},
        {"notes.xml", AssetType::TextAsset},
        {"a.b/c", AssetType::None},
        {"noext", AssetType::None},
        {"archive.tar.gz", AssetType::None},
        {".png", AssetType::Texture2D},
    };
    for (const auto& c : cases) EXPECT_EQ(FileHelper::GetAssetTypeByExtension(c.file), c.type) << c.file;
}

// The extension comes back without its dot, and is empty both when there is no dot and when the
// name ends in one.
TEST(FileHelperNames, ExtensionAndPathText) {
    struct Case {
        const char* file;
        const char* ext;
    } cases[] = {{"a.tar.gz", "gz"}, {"noext", ""}, {"dir/x.meta", "meta"}, {"trailing.", ""}};
    for (const auto& c : cases) EXPECT_EQ(FileHelper::GetFileExtention(c.file), c.ext) << c.file;
    EXPECT_EQ(FileHelper::UnifyPath("a\\b\\c/d"), "a/b/c/d");
    EXPECT_TRUE(FileHelper::ContainsInvalidChars("a:b"));
    // A slash counts as invalid too, so the check suits a single name and not a whole path.
    EXPECT_TRUE(FileHelper::ContainsInvalidChars("a/b"));
    EXPECT_FALSE(FileHelper::ContainsInvalidChars("a-b.txt"));
}

TEST_F(FileHelperTest, WriteFileReplacesOrAppends) {
    const std::string path = dir / "new/sub/data.bin";
    const std::vector<std::uint8_t> ten(10, 7), three{1, 2, 3};
    FileHelper::WriteFile(ten, path, false);  // the folder is made
    EXPECT_EQ(FileHelper::GetFileLength(path), 10);
    // Writing 3 bytes over 10 must cut the file. If the old tail stayed, the length would still be
    // 10 and the read below would end in sevens.
    FileHelper::WriteFile(three, path, false);
    EXPECT_EQ(test::ReadFile(path), std::string("\x01\x02\x03", 3));
    FileHelper::WriteFile(ten, path, true);
    // Appending keeps the 3 bytes already there: 3 + 10 = 13.
    EXPECT_EQ(FileHelper::GetFileLength(path), 13);
    FileHelper::WriteFile(std::string_view("失败"), dir / "text.txt", false);
    EXPECT_EQ(test::ReadFile(dir / "text.txt"), "失败");
    // A missing file has length 0, so the length alone does not tell a missing file from an empty
    // one.
    EXPECT_EQ(FileHelper::GetFileLength(dir / "absent"), 0);
    // A path without any folder part is refused with an exception, whereas CheckDirExistsForFile
    // accepts one.
    EXPECT_THROW(FileHelper::WriteFile(three, "no-folder.bin", false), std::invalid_argument);
}

TEST_F(FileHelperTest, DeleteDirectoryKeepsIgnoredFiles) {
    for (const char* f : {"a.txt", "Keep/b.txt", "sub/KeepMe.txt", "sub/c.txt", "sub/deep/d.txt"})
        test::WriteText(dir / (std::string("tree/") + f), "x");
    // "Keep" matches as a piece of the path: it holds Keep/b.txt through its folder and
    // sub/KeepMe.txt through its own name. The last list names whole paths, here sub/c.txt. That
    // leaves a.txt and sub/deep/d.txt to be deleted.
    FileHelper::DeleteDirectory(dir / "tree", true, {"Keep"}, {dir / "tree/sub/c.txt"});
    EXPECT_EQ(FilesUnder(dir / "tree"),
              (std::vector<std::string>{"Keep/b.txt", "sub/KeepMe.txt", "sub/c.txt"}));
    int dirWarnings = 0, fileWarnings = 0;
    for (const auto& l : console.lines()) {
        // Each condition is a bool added to an int, so a matching line counts 1 and others 0. This
        // text is matched by its beginning only, the next one in full with its path.
        dirWarnings += l.type == LogType::Warning && l.text.starts_with("file is in [ignoreDir], keeps=====");
        fileWarnings += l.type == LogType::Warning &&
                        l.text == "file is in [ignoreFiles], keeps=====" + (dir / "tree/sub/c.txt");
    }
    // One for b.txt and one for KeepMe.txt; c.txt is reported under the other heading.
    EXPECT_EQ(dirWarnings, 2);
    EXPECT_EQ(fileWarnings, 1);

    // Without ignore lists the root folder itself goes as well, along with the files kept before.
    FileHelper::DeleteDirectory(dir / "tree", true);
    EXPECT_FALSE(fs::exists(dir / "tree"));
    FileHelper::DeleteDirectory(dir / "never-there", true);  // nothing to do
}

TEST_F(FileHelperTest, ListingAndCopyingTrees) {
    for (const char* f : {"a.txt", "a.txt.meta", "s/a.txt", "s/t/b.png"})
        test::WriteText(dir / (std::string("src/") + f), f);
    std::vector<std::string> names;
    // With false only the top folder is read, and a.txt.meta is left out, so one name remains.
    FileHelper::GetFileInDirectory(dir / "src", names, false);
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt"}));
    names.clear();
    FileHelper::GetFileInDirectory(dir / "src", names, true);
    std::sort(names.begin(), names.end());
    // Bare names are returned without folders, so the two a.txt files look the same and both are
    // listed.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "a.txt", "b.png"}));
    FileHelper::GetFileInDirectory(dir / "absent", names, true);
    // A missing folder neither throws nor clears the list: the three names from the call before
    // are still there.
    EXPECT_EQ(names.size(), 3u);

    FileHelper::CopyDirectory(dir / "src", dir / "dst");
    // Copying takes a.txt.meta along, although the listing above skips it.
    EXPECT_EQ(FilesUnder(dir / "dst"), FilesUnder(dir / "src"));
    EXPECT_EQ(test::ReadFile(dir / "dst/s/t/b.png"), "s/t/b.png");
    EXPECT_THROW(FileHelper::CopyDirectory(dir / "src", dir / "dst"), fs::filesystem_error);  // no overwrite
    EXPECT_THROW(FileHelper::CopyDirectory(dir / "absent", dir / "dst2"), fs::filesystem_error);
}

TEST_F(FileHelperTest, FolderAndFileDeletion) {
    FileHelper::CheckDirExistsForFile(dir / "made/for/file.txt");
    EXPECT_TRUE(fs::is_directory(dir / "made/for"));
    // There is no folder to make here, and the call must return without throwing.
    FileHelper::CheckDirExistsForFile("file-without-folder.txt");
    FileHelper::DeleteDir(dir / "made");
    EXPECT_FALSE(fs::exists(dir / "made"));

    test::WriteText(dir / "f.txt", "x");
    FileHelper::DeleteFile(dir / "f.txt");
    EXPECT_FALSE(fs::exists(dir / "f.txt"));
    FileHelper::DeleteFile(dir / "f.txt");  // absent: nothing
    // Deleting an absent file is no error. The count is still 0 here, so the single error expected
    // below comes from the folder alone.
    EXPECT_EQ(console.Count(LogType::Error), 0);
    test::WriteText(dir / "full/inner.txt", "x");
    FileHelper::DeleteFile(dir / "full");  // a folder with content cannot go as a file
    EXPECT_EQ(console.Count(LogType::Error), 1);
    EXPECT_TRUE(fs::exists(dir / "full/inner.txt"));
}

// A colon is legal in a Linux file name, so such a file can be made, yet the search reports it.
// The two lines show that subfolders are searched, that ok.txt passes silently and that the
// closing line comes last.
TEST_F(FileHelperTest, SearchReportsInvalidNames) {
    test::WriteText(dir / "ok.txt", "x");
    test::WriteText(dir / "sub/bad:name.txt", "x");
    FileHelper::SearchFiles(dir.path());
    auto lines = console.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].type, LogType::Error);
    EXPECT_EQ(lines[0].text, "Found file with invalid characters: " + (dir / "sub/bad:name.txt"));
    EXPECT_EQ(lines[1].text, "SearchFilesInDirectory检测完毕");
}

TEST_F(FileHelperTest, ManagerSetsThePlatformPaths) {
    engine::Runtime rt;
    engine::Application::SetStreamingAssetsPath("/game/assets");
    engine::Application::SetPersistentDataPath("/home/p/data");
    // Both paths must be set before the component is added: no frame runs before the checks, so
    // its paths are worked out during this call.
    auto* helper = engine::GameObject::Create("FileHelper")->AddComponent<FileHelper>();
    ASSERT_EQ(FileHelper::Instance(), helper);
    // A closing slash is added, and the paths below it also get a folder for the platform, here
    // "Linux".
    EXPECT_EQ(FileHelper::StreamingAssetsPath, "/game/assets/");
    EXPECT_EQ(FileHelper::PackageResRootPath, "/game/assets/Linux/");
    EXPECT_EQ(FileHelper::LocalResRootPath, "/home/p/data/StreamingAssets/Linux/");
    EXPECT_EQ(FileHelper::FILE_SYMBOL, "jar:file://");
    EXPECT_EQ(FileHelper::OUTER_FILE_SYMBOL, "file://");
}

// Blanks and "\r" around keys and values are trimmed but inner ones stay: "  k  >  v w  " gives
// "k" and "v w". Only the part up to a second ">" is the value, so "a > b > c" gives "b". Section
// names keep their blanks, text after "]" is ignored, and a section without keys is still present.
TEST(ConfigurationText, ParsesSectionsAndKeys) {
    struct Case {
        const char* text;
        ConfigSections want;
    } cases[] = {
        {"[Idle]\nspeed > 3\n\n[Run]\nspeed>5\n", {{"Idle", {{"speed", "3"}}}, {"Run", {{"speed", "5"}}}}},
        {"  [A]  \r\n  k  >  v w  \r\n", {{"A", {{"k", "v w"}}}}},
        {"[A]\na > b > c", {{"A", {{"a", "b"}}}}},
        {"[ Spaced ]x\nk>", {{" Spaced ", {{"k", ""}}}}},
        {"[Empty]\n[Full]\nk>v", {{"Empty", {}}, {"Full", {{"k", "v"}}}}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ConfigurationReader::LoadFSMConfig(c.text), c.want) << c.text;
}

// Broken text raises an exception instead of giving a partial result. Keys have to be unique only
// within their own section.
TEST(ConfigurationText, RejectsBrokenText) {
    const char* cases[] = {
        "[A]\n[A]\n",         // section twice
        "[A]\nk>1\nk>2\n",    // key twice in a section
        "k>1\n[A]\n",         // key before any section
        "[A]\njust words\n",  // key line without ">"
        "[A\nk>1\n",          // section without "]"
    };
    for (const char* text : cases)
        EXPECT_THROW(ConfigurationReader::LoadFSMConfig(text), std::invalid_argument) << text;
    // The same key in two sections is fine.
    EXPECT_NO_THROW(ConfigurationReader::LoadFSMConfig("[A]\nk>1\n[B]\nk>2\n"));
}

TEST_F(FileHelperTest, StreamingAssetsAreReadThroughTheirAddress) {
    engine::Application::SetStreamingAssetsPath(dir.path());
    EXPECT_EQ(ConfigurationReader::CombineStreamingAssetsPath("cfg.txt"),
              "file://" + dir.path().string() + "/cfg.txt");
    // An absolute name replaces the assets folder instead of being joined to it; its own leading
    // slash makes the third one after "file:".
    EXPECT_EQ(ConfigurationReader::CombineStreamingAssetsPath("/etc/other.txt"), "file:///etc/other.txt");

    test::WriteText(dir / "cfg.txt", "[Idle]\nspeed > 3\n");
    EXPECT_EQ(ConfigurationReader::LoadStreamingAssetsFileToString("cfg.txt"), "[Idle]\nspeed > 3\n");
    EXPECT_TRUE(console.Contains(LogType::Log, "成功!"));

    // Without this the success line of the first load would still be there and the last check
    // would fail.
    console.Clear();
    // Failure gives nullopt, not an empty string, so a caller can tell it from an empty file.
    EXPECT_EQ(ConfigurationReader::LoadStreamingAssetsFileToString("absent.txt"), std::nullopt);
    EXPECT_EQ(console.Count(LogType::Error), 1);
    EXPECT_FALSE(console.Contains("成功!"));
}

}  // namespace
