/*
 * Loads the store's key from a file in the given folder, making the file first when there is none.
 * LoadOrCreate looks at the path, calls Make if nothing is there, and ends in Read either way, so
 * the key it returns is what the file holds, not what this process drew. Failures come back as an
 * empty result with the reason in `error`.
 */
#include "engine/store/PrefsKeyFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Two digits for each of the 32 bytes Make draws; the line break after them is not counted, since
// getline drops it.
constexpr std::size_t kHexLength = 64;

bool IsKey(const std::string& text) {
    if (text.size() != kHexLength) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Uses errno as it stands at the call, so Make saves it across the clean-up calls and puts it back
// first.
std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// The key's bytes come from the system's generator itself: the crypto library's own generator is
// then seeded only when a value is first sealed, not when a new store opens.
bool SystemRandom(unsigned char* out, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        // getrandom may be interrupted by a signal or return fewer bytes than asked, so the loop
        // goes on from `got`.
        ssize_t n = ::getrandom(out + got, size - got, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> Read(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = Errno("cannot read the store's key file " + file.string());
        return std::nullopt;
    }
    std::string text;
    std::getline(in, text);
    // The first line must be exactly the digits: a trailing carriage return makes 65 characters
    // and is refused. The file is then left as it is, not replaced by a new key.
    if (!IsKey(text)) {
        error = "the store's key file " + file.string() + " does not hold a key (64 hexadecimal digits)";
        return std::nullopt;
    }
    return text;
}

// Written under a temporary name and linked into place, so no reader ever sees half a key and two
// starts at once agree on one key.
bool Make(const fs::path& file, std::string& error, bool syncFolder) {
    unsigned char raw[kHexLength / 2];
    if (!SystemRandom(raw, sizeof raw)) {
        error = "cannot draw random bytes for the store's key";
        return false;
    }
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned char b : raw) {
        // High half first: the byte 0xA7 becomes "a7".
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    text += '\n';
    fs::path temp = file;
    // The process id keeps two processes off each other's temporary file. A leftover of the same
    // name is unlinked first, as O_EXCL would refuse it.
    temp += ".tmp-" + std::to_string(::getpid());
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Errno("cannot make the store's key file " + file.string());
        return false;
    }
    // Synced before the link below, so the final name does not reach the disk ahead of the
    // contents. A short write counts as a failure.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    int writeErrno = errno;
    ::close(fd);
    if (!ok) {
        ::unlink(temp.c_str());
        errno = writeErrno;
        error = Errno("cannot write the store's key file " + file.string());
        return false;
    }
    // Unlike a rename, link never replaces an existing file. The first process wins; the loser
    // gets EEXIST, drops its own key with the temporary file and goes on to read the winner's.
    int linked = ::link(temp.c_str(), file.c_str());
    int linkErrno = errno;
    ::unlink(temp.c_str());
    if (linked != 0 && linkErrno != EEXIST) {
        errno = linkErrno;
        error = Errno("cannot put the store's key file in place at " + file.string());
        return false;
    }
    // A caller that passed `madeUnsynced` is told about the new file instead, and the folder's
    // sync is left to it.
    if (!syncFolder) return true;
    if (int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

std::optional<std::string> PrefsKeyFile::LoadOrCreate(const std::string& folder, std::string& error,
                                                      bool* madeUnsynced) {
    fs::path file = fs::path(folder) / std::string(kFileName);
    struct stat st{};
    // lstat does not follow a symbolic link, so a link at this name is refused below as not a
    // regular file.
    if (::lstat(file.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = Errno("cannot look at the store's key file " + file.string());
            return std::nullopt;
        }
        if (!Make(file, error, !madeUnsynced)) return std::nullopt;
        // Only ever set to true here, so the caller must start it at false.
        if (madeUnsynced) *madeUnsynced = true;
    } else if (!S_ISREG(st.st_mode)) {
        error = "the store's key file " + file.string() + " is not a regular file";
        return std::nullopt;
    } else if ((st.st_mode & 077) && st.st_uid == ::geteuid()) {
        ::chmod(file.c_str(), st.st_mode & 0700);
    }
    return Read(file, error);
}

}  // namespace engine
