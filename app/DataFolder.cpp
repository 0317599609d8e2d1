#include "DataFolder.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr const char* kLockFile = "zorbel.lock";
}

std::string DataFolder::Default(std::string& error, std::string& notice) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) {
        if (xdg[0] == '/') return std::string(xdg) + "/zorbel";
        // Relative values are to be ignored, as if unset.
        notice = std::string("XDG_DATA_HOME (") + xdg + ") is not an absolute path and is ignored";
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/zorbel";
    error = home && *home ? std::string("HOME (") + home + ") is not an absolute path"
                          : std::string("neither HOME nor XDG_DATA_HOME is set");
    error += "; give the folder for saves with --data-dir DIR";
    return {};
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

bool DataFolder::CheckPath(const std::string& path, const std::string& what, std::string& error) {
    if (path.size() >= PATH_MAX) {
        error = what + " is " + std::to_string(path.size()) + " characters long; the limit is " +
                std::to_string(PATH_MAX - 1);
        return false;
    }
    fs::path p(path);
    fs::path walked;
    for (const fs::path& part : p) {
        std::string name = part.string();
        if (name.size() > NAME_MAX) {
            error = what + " " + path + " has a part of " + std::to_string(name.size()) +
                    " characters; the limit is " + std::to_string(NAME_MAX);
            return false;
        }
        walked /= part;
        std::error_code ec;
        auto status = fs::status(walked, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            error = what + " " + path + " cannot be reached: " + walked.string() + ": " + ec.message();
            return false;
        }
        if (fs::is_directory(status) && ::access(walked.c_str(), X_OK) != 0) {
            error = what + " " + path + " cannot be reached: the folder " + walked.string() +
                    " cannot be entered (" + std::strerror(errno) + ")";
            return false;
        }
    }
    return true;
}

std::unique_ptr<DataFolder::Lock> DataFolder::Acquire(const std::string& folder, std::string& error) {
    std::string file = (fs::path(folder) / kLockFile).string();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A folder nobody may write in cannot be saved to by a second instance either: play read-only.
    if (fd < 0 && (errno == EACCES || errno == EROFS) && ::access(file.c_str(), F_OK) != 0)
        return std::make_unique<Lock>(-1);
    if (fd < 0) {
        error = "cannot lock the data folder " + folder + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno;
        ::close(fd);
        error = e == EWOULDBLOCK ? "another zorbel is already running on the data folder " + folder
                                 : "cannot lock the data folder " + folder + ": " + std::strerror(e);
        return nullptr;
    }
    return std::make_unique<Lock>(fd);
}

DataFolder::Lock::~Lock() {
    if (fd_ >= 0) ::close(fd_);
}
