#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine::prefs_files {

// A free name beside `file`: "<file>.<why>-YYYYMMDD-HHMMSS[-n]".
std::filesystem::path AsideName(const std::filesystem::path& file, const std::string& why);
// Renames the database and its journal files aside (each that exists); the new name of the database, or
// empty (with the reason in `error`). `step` hears each file moved.
std::filesystem::path MoveAside(const std::filesystem::path& file, const std::string& why, std::string& error,
                                const std::function<void(std::string_view)>& step = {});
// Makes the renames in the folder of `file` durable.
bool SyncFolder(const std::filesystem::path& file);

// Makes the folder (owner-only) and the empty file (mode 0600) when missing, and takes group and other
// permissions off an existing file and its journals. False only when the folder or file cannot be made;
// `error` then says why.
bool PrepareFile(const std::filesystem::path& file, std::string& error);

// Whether this process may create files in the folder of `file` and write the file itself.
bool CanWrite(const std::filesystem::path& file);
bool CanRead(const std::filesystem::path& file);

}  // namespace engine::prefs_files
