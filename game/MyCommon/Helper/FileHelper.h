#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "MyCommon/MonoSingleton.h"

namespace Common {

// Where an asset is stored; kept for the resource layer.
enum class StorageType { Unkown = 0, Direct = 1, Package = 2, Local = 3, Remote = 4 };

// The kind of asset a file extension names.
enum class AssetType { None, GameObject, Material, Texture2D, TextAsset, AnimatorController };

// Resource root paths of the platform, the file extensions of each asset type, and file and folder
// operations. The operations keep no state, so they can be called without the manager (from any thread);
// the folder operations let their failures (std::filesystem::filesystem_error) reach the caller except
// where noted.
class FileHelper : public MonoSingleton<FileHelper> {
    ZORBEL_COMPONENT(FileHelper)
  public:
    static constexpr std::string_view FullName() { return "Common.FileHelper"; }

    static inline std::string StreamingAssetsPath;
    static inline std::string FILE_SYMBOL;
    static inline std::string OUTER_FILE_SYMBOL;
    static inline std::string PackageResRootPath;
    static inline std::string LocalResRootPath;
    static inline const std::vector<std::string> Extension_Texture{".jpg", ".png", ".tga", ".exr"};
    static inline const std::vector<std::string> Extension_Material{".mat"};
    static inline const std::vector<std::string> Extension_GameObject{".fbx", ".prefab"};
    static inline const std::vector<std::string> Extension_Text{".txt", ".xml"};
    static inline const std::string Extension_Animator{".controller"};

    // Sets the five paths from the application's folders.
    void Init() override;

    static std::string UnifyPath(std::string_view path);
    static AssetType GetAssetTypeByExtension(std::string_view file);
    // The text after the last "." (without it); empty when there is none.
    static std::string GetFileExtention(std::string_view file);
    static void CheckDirExists(const std::string& dir);
    static void CheckDirExistsForFile(const std::string& file);
    static void DeleteDir(const std::string& dir);
    // Deletes the file when it exists; a failure is logged as an error.
    static void DeleteFile(const std::string& file);
    static std::int64_t GetFileLength(const std::string& fullPath);
    // Writes (or appends) the bytes, creating the folder; fails (throws) when fullPath has no "/".
    static void WriteFile(std::string_view str, const std::string& fullPath, bool isAppend);
    static void WriteFile(std::span<const std::uint8_t> bytes, const std::string& fullPath, bool isAppend);
    // Adds the bare names of the files in srcDir (and below, when asked), "meta" files excepted.
    static void GetFileInDirectory(const std::string& srcDir, std::vector<std::string>& names,
                                   bool isSubDirectory);
    // Copies a folder tree; an existing target file is not overwritten (the copy fails).
    static void CopyDirectory(const std::string& srcDir, const std::string& destDir);
    // Deletes every file under dir except those in ignoreDirs (path contains an entry) or ignoreFiles (path
    // equals an entry); with deleteDirectory and nothing kept, the folder goes too. Failures are logged.
    static void DeleteDirectory(const std::string& dir, bool deleteDirectory,
                                const std::vector<std::string>& ignoreDirs = {},
                                const std::vector<std::string>& ignoreFiles = {});
    static void SearchFiles(const std::string& directoryPath);
    static void SearchFilesInDirectory(const std::string& folder);
    static bool ContainsInvalidChars(std::string_view fileName);
};

}  // namespace Common
