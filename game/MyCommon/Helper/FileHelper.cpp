/*
 * Builds the resource root paths and wraps the file system for the rest of the game. Init has to
 * run before the root paths are read, as it fills them from the engine's folders and platform
 * name. Paths are split at forward slashes, so those with backslashes should go through UnifyPath
 * first. Error handling differs by call: DeleteFile and DeleteDirectory log the exceptions they
 * catch, while writing and copying let them reach the caller.
 */
#include "MyCommon/Helper/FileHelper.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "MyCommon/Logger/CLogger.h"

namespace fs = std::filesystem;

namespace Common {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

void FileHelper::Init() {
    StreamingAssetsPath = engine::Application::streamingAssetsPath() + "/";
    FILE_SYMBOL = "jar:file://";
    OUTER_FILE_SYMBOL = "file://";
    const std::string os = engine::Application::platform();
    // Both roots end in a slash so that a relative path can be appended directly; on a platform
    // named Android this one ends in "/Android/".
    PackageResRootPath = StreamingAssetsPath + os + "/";
    LocalResRootPath = engine::Application::persistentDataPath() + "/StreamingAssets/" + os + "/";
}

std::string FileHelper::UnifyPath(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

AssetType FileHelper::GetAssetTypeByExtension(std::string_view file) {
    auto dot = file.rfind('.');
    if (dot == std::string_view::npos) return AssetType::None;
    // The extension keeps its dot and is lowercased, so "Hero.PNG" is looked up as ".png"; list
    // entries must have that same form to match.
    std::string ext(file.substr(dot));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (Contains(Extension_GameObject, ext)) return AssetType::GameObject;
    if (Contains(Extension_Material, ext)) return AssetType::Material;
    if (Contains(Extension_Texture, ext)) return AssetType::Texture2D;
    if (Contains(Extension_Text, ext)) return AssetType::TextAsset;
    if (ext == Extension_Animator) return AssetType::AnimatorController;
    return AssetType::None;
}

// Unlike the lookup above, this drops the dot and keeps the case: "a.tar.gz" gives "gz", and a
// name without a dot gives an empty string.
std::string FileHelper::GetFileExtention(std::string_view file) {
    auto dot = file.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(file.substr(dot + 1));
}

void FileHelper::CheckDirExists(const std::string& dir) {
    // Creates missing parent folders too.
    if (!fs::exists(dir)) fs::create_directories(dir);
}

void FileHelper::CheckDirExistsForFile(const std::string& file) {
    auto slash = file.rfind('/');
    // A bare file name has no folder to create, and a slash at position 0 means the root, which
    // already exists.
    if (slash == std::string::npos || slash == 0) return;
    CheckDirExists(file.substr(0, slash));
}

void FileHelper::DeleteDir(const std::string& dir) {
    if (fs::exists(dir)) fs::remove_all(dir);
}

void FileHelper::DeleteFile(const std::string& file) {
    try {
        if (fs::exists(file)) fs::remove(file);
    } catch (const std::exception& e) {
        CLogger::LogError(e.what());
    }
}

// A missing file and an empty one both give 0, so the result can't tell them apart.
std::int64_t FileHelper::GetFileLength(const std::string& fullPath) {
    if (!fs::exists(fullPath)) return 0;
    return static_cast<std::int64_t>(fs::file_size(fullPath));
}

void FileHelper::WriteFile(std::string_view str, const std::string& fullPath, bool isAppend) {
    WriteFile(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(str.data()), str.size()),
              fullPath, isAppend);
}

// Creates the folder if needed, then replaces the file or appends to it. Empty input still creates
// the file, and without isAppend it empties an existing one. A path without a slash is rejected
// before anything is touched.
void FileHelper::WriteFile(std::span<const std::uint8_t> bytes, const std::string& fullPath, bool isAppend) {
    auto slash = fullPath.rfind('/');
    if (slash == std::string::npos)
        throw std::invalid_argument("WriteFile: no folder in the path " + fullPath);
    if (slash > 0) CheckDirExists(fullPath.substr(0, slash));
    std::FILE* f = std::fopen(fullPath.c_str(), isAppend ? "ab" : "wb");
    if (!f) throw std::system_error(errno, std::generic_category(), "WriteFile: cannot open " + fullPath);
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Flushing brings out errors of buffered data that fwrite had accepted. The call stands left
    // of the && so that it runs even after a failed write.
    ok = std::fflush(f) == 0 && ok;
    // Saved before fclose, which may overwrite errno.
    int err = errno;
    // Closing also comes first in its condition, so the handle is released on failure too.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::system_error(err, std::generic_category(), "WriteFile: cannot write " + fullPath);
}

// Appends to names without clearing it. Only bare file names are added, so files of the same name
// in different subfolders appear as duplicates. A folder's own files come before those of its
// subfolders, and "meta" files are left out.
void FileHelper::GetFileInDirectory(const std::string& srcDir, std::vector<std::string>& names,
                                    bool isSubDirectory) {
    if (!fs::is_directory(srcDir)) return;
    std::vector<std::string> subDirs;
    for (const auto& entry : fs::directory_iterator(srcDir)) {
        if (entry.is_directory()) {
            subDirs.push_back(entry.path().string());
        } else if (entry.is_regular_file()) {
            std::string name = entry.path().filename().string();
            if (GetFileExtention(name) != "meta") names.push_back(name);
        }
    }
    if (!isSubDirectory) return;
    for (const auto& sub : subDirs) GetFileInDirectory(sub, names, true);
}

void FileHelper::CopyDirectory(const std::string& srcDir, const std::string& destDir) {
    CheckDirExists(destDir);
    std::vector<fs::path> subDirs;
    for (const auto& entry : fs::directory_iterator(srcDir)) {
        if (entry.is_directory()) {
            subDirs.push_back(entry.path());
        } else {
            // With copy_options::none an existing destination file makes the copy throw, so
            // nothing is overwritten; files copied before that stay in place.
            fs::copy_file(entry.path(), fs::path(destDir) / entry.path().filename(), fs::copy_options::none);
        }
    }
    for (const auto& sub : subDirs)
        CopyDirectory(sub.string(), (fs::path(destDir) / sub.filename()).string());
}

// Deletes the files one by one, passing over the ignored ones, and afterwards removes the folder
// tree if requested and nothing was kept. Without deleteDirectory the emptied folders remain.
void FileHelper::DeleteDirectory(const std::string& dir, bool deleteDirectory,
                                 const std::vector<std::string>& ignoreDirs,
                                 const std::vector<std::string>& ignoreFiles) {
    if (!fs::is_directory(dir)) return;
    // The paths are gathered first so that nothing is deleted while the iterator is still walking
    // the tree.
    std::vector<std::string> files;
    try {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (!entry.is_directory()) files.push_back(entry.path().string());
    } catch (const std::exception& e) {
        CLogger::LogError(e.what());
    }
    bool kept = false;
    for (const auto& file : files) {
        const std::string unified = UnifyPath(file);
        bool inIgnoredDir = std::any_of(ignoreDirs.begin(), ignoreDirs.end(), [&](const std::string& d) {
            // An ignored folder matches anywhere in the path as plain text, so "res/keep" also
            // covers "res/keeper/a.txt".
            return unified.find(UnifyPath(d)) != std::string::npos;
        });
        if (inIgnoredDir) {
            CLogger::LogWarn("file is in [ignoreDir], keeps=====" + file);
            kept = true;
            continue;
        }
        bool ignoredFile = std::any_of(ignoreFiles.begin(), ignoreFiles.end(),
                                       [&](const std::string& f) { return UnifyPath(f) == unified; });
        if (ignoredFile) {
            CLogger::LogWarn("file is in [ignoreFiles], keeps=====" + file);
            kept = true;
            continue;
        }
        try {
            // A failed removal is logged and the loop goes on with the next file.
            fs::remove(file);
        } catch (const std::exception& e) {
            CLogger::LogError(e.what());
        }
    }
    // One kept file is enough to skip remove_all, which would delete it along with the tree.
    if (!deleteDirectory || kept) return;
    try {
        fs::remove_all(dir);
    } catch (const std::exception& e) {
        CLogger::LogError(e.what());
    }
}

// Only reports: offending names go to the error log one by one, and no file is renamed or removed.
void FileHelper::SearchFiles(const std::string& directoryPath) {
    SearchFilesInDirectory(directoryPath);
    engine::Debug::Log("SearchFilesInDirectory检测完毕");
}

void FileHelper::SearchFilesInDirectory(const std::string& folder) {
    std::vector<fs::path> subDirs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_directory()) {
            subDirs.push_back(entry.path());
        } else if (ContainsInvalidChars(entry.path().filename().string())) {
            engine::Debug::LogError("Found file with invalid characters: " + entry.path().string());
        }
    }
    // Subfolders wait until the folder's own entries are done, so its iterator is closed before
    // the recursion opens others.
    for (const auto& sub : subDirs) SearchFilesInDirectory(sub.string());
}

bool FileHelper::ContainsInvalidChars(std::string_view fileName) {
    // A colon is legal in file names on Android but not on Windows.
    return fileName.find(':') != std::string_view::npos || fileName.find('/') != std::string_view::npos;
}

}  // namespace Common
