/*
 * Handles the store's files on disk for the database code: making them private to their owner,
 * testing access, renaming a database out of the way and making such renames durable. Preparation
 * comes before SQLite opens the path, and moving aside comes after the connection is closed. No
 * state is kept between calls; failures come back as false or an empty path, some with a reason in
 * the error string.
 */
#include "store/PrefsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace engine::prefs_files {
namespace fs = std::filesystem;

fs::path AsideName(const fs::path& file, const std::string& why) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    fs::path base = file;
    base += "." + why + "-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    // A name is also taken when only its "-wal" exists, since SQLite would pair that old log with
    // the database moved there. Within one second the names run base, base-2, base-3.
    for (int n = 2; fs::exists(candidate, ec) || fs::exists(fs::path(candidate).concat("-wal"), ec); ++n) {
        candidate = base;
        candidate += std::string("-").append(std::to_string(n));
    }
    return candidate;
}

fs::path MoveAside(const fs::path& file, const std::string& why, std::string& error,
                   const std::function<void(std::string_view)>& step) {
    fs::path aside = AsideName(file, why);
    std::error_code ec;
    // The journal files belong to that database; they travel with it. A journal whose database has
    // gone already (a move cut short) follows on its own, so it never meets another database.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path from = file, to = aside;
        from += suffix;
        to += suffix;
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, to, ec);
        // The empty suffix comes first, so a failure here leaves the database and its journals
        // where they were.
        if (ec && *suffix == '\0') {
            error = ec.message();
            return {};
        }
        if (step) step(*suffix ? "moved a journal aside" : "moved the database aside");
    }
    return aside;
}

// Syncing the directory, not the file, is what makes a new or renamed entry survive a power cut.
bool SyncFolder(const fs::path& file) {
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    bool ok = ::fsync(dir) == 0;
    ::close(dir);
    return ok;
}

bool PrepareFile(const fs::path& file, std::string& error) {
    fs::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            error = "cannot make the folder " + folder.string() + ": " + ec.message();
            return false;
        }
        ::chmod(folder.c_str(), 0700);
    }
    struct stat st{};
    if (::stat(file.c_str(), &st) != 0) {
        int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        // EEXIST means another process made the file since the stat, which serves as well.
        if (fd < 0 && errno != EEXIST) {
            error = "cannot make " + file.string() + ": " + std::strerror(errno);
            return false;
        }
        if (fd >= 0) ::close(fd);
        return true;
    }
    // Only take rights away: a mode that forbids the owner something stays the owner's choice.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::path p = file;
        p += suffix;
        // For example, 0644 has bits in 077 and becomes 0600, while 0400 is left alone.
        if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) && st.st_uid == ::geteuid())
            ::chmod(p.c_str(), st.st_mode & 0700);
    }
    return true;
}

bool CanWrite(const fs::path& file) {
    fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
    // A missing file counts as writable, because the folder check above already allows creating
    // it.
    return ::access(file.c_str(), F_OK) != 0 || ::access(file.c_str(), W_OK) == 0;
}

bool CanRead(const fs::path& file) { return ::access(file.c_str(), R_OK) == 0; }

}  // namespace engine::prefs_files
