/*
 * Encodes the picture into a scratch file, reads it back into memory, deletes the scratch file and
 * copies the bytes to the player's path. The destination is opened only once there are bytes to
 * write, so a failed encoding leaves an existing file there untouched.
 */
#include "ScreenshotFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "ProcessSetup.h"

namespace ScreenshotFile {
namespace {

// Copies `bytes` to `path`, checking the open, every write and the close.
bool Copy(const std::vector<char>& bytes, const std::string& path, std::string& error) {
    struct stat before{};
    // Asked before the open, which would create the file; one that already existed keeps its mode.
    const bool existed = ::stat(path.c_str(), &before) == 0;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // A new file takes the player's own umask, not the game's private one.
    if (!existed) (void)::fchmod(fd, 0666 & ~ProcessSetup::UserUmask());
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes, so done moves on by what was taken and the loop
        // resumes from there.
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? std::strerror(errno) : "nothing could be written";
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

bool Write(const engine::Texture& picture, const std::string& path, const std::string& scratchFolder,
           std::string& error) {
    std::string scratch = scratchFolder + "/screenshot.XXXXXX";
    int fd = ::mkstemp(scratch.data());
    if (fd < 0) {
        error = "cannot make a scratch file in " + scratchFolder + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    std::vector<char> bytes;
    if (picture.SavePNG(scratch)) {
        std::ifstream in(scratch, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ::unlink(scratch.c_str());
    // Empty covers both a failed encoding and a scratch file that could not be read back.
    if (bytes.empty()) {
        error = "the picture could not be encoded (see the line above)";
        return false;
    }
    return Copy(bytes, path, error);
}

}  // namespace ScreenshotFile
