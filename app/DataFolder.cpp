#include "DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

std::string DataFolder::Default() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zorbel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/zorbel";
    return "zorbel-data";
}

std::string DataFolder::Prepare(const std::string& path, bool createParents) {
    std::error_code ec;
    const fs::path folder(path);
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return "'" + path + "' is not a folder";
    if (!fs::exists(folder, ec)) {
        // A mistyped path should not leave a trail of new folders behind it.
        fs::path full = fs::absolute(folder, ec).lexically_normal();
        if (!full.has_filename()) full = full.parent_path();  // "saves/" names "saves"
        const fs::path parent = full.parent_path();
        if (!createParents && !fs::is_directory(parent, ec))
            return "the folder above '" + path + "' does not exist";
        if (createParents ? !fs::create_directories(folder, ec) : !fs::create_directory(folder, ec))
            return "cannot create the folder '" + path + "': " + ec.message();
    }
    // Permissions alone do not say it (a read-only mount, a system folder, a full quota): try a file.
    const fs::path probe = folder / ".zorbel-write-check";
    bool written = false;
    {
        std::ofstream out(probe, std::ios::trunc);
        written = out && (out << "ok") && out.flush();
    }
    fs::remove(probe, ec);
    if (!written) return "cannot write in the folder '" + path + "'";
    return {};
}
