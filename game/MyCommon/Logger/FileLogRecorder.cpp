/*
 * Keeps one log file per recorder, carrying the previous run's text over to a second file before
 * the current one is emptied. The three level methods feed one writer, which builds the complete
 * line first and takes the lock only for the disk write. Reading back uses the same descriptor as
 * writing, so both share one file position and must hold the same lock. Failures while preparing,
 * opening or writing files go to the report callback, or to the general logger without one; failed
 * read-backs throw instead.
 */
#include "MyCommon/Logger/FileLogRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "MyCommon/Helper/FileHelper.h"
#include "MyCommon/Logger/CLogger.h"
#include "engine/app/Application.h"

namespace fs = std::filesystem;

namespace Common {
namespace {

constexpr off_t kReservedBytes = 32 * 1024;

// Only the final ".log" of the file name changes; a ".log" inside a folder name stays.
std::string PrevPathOf(const std::string& path) {
    constexpr std::string_view ext = ".log";
    if (path.ends_with(ext)) return path.substr(0, path.size() - ext.size()) + "-prev.log";
    return path + "-prev.log";
}

// A single write may accept only part of the data, so the loop drops what was taken and offers the
// rest: 100 bytes of which 60 were accepted leave 40 for the next turn. An interrupted call has
// written nothing and is simply repeated. On false, errno still holds the reason, which Write puts
// into its message.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Rewinds first, because the position is normally at the end after writing, and goes back to the
// end afterwards: the log is not opened in append mode, so the next line lands wherever the
// position stands. The caller must hold the recorder's lock.
std::string ReadWhole(int fd) {
    if (::lseek(fd, 0, SEEK_SET) < 0) throw std::system_error(errno, std::generic_category(), "log read");
    std::string out;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "log read");
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::lseek(fd, 0, SEEK_END);
    return out;
}

}  // namespace

FileLogRecorder::FileLogRecorder(std::string fileName, FailureReport onFailure)
    : fileName_(std::move(fileName)), onFailure_(std::move(onFailure)) {
    logFilePath_ = engine::Application::persistentDataPath() + "/" + fileName_ + ".log";
    try {
        FileHelper::CheckDirExistsForFile(logFilePath_);
    } catch (const std::exception& e) {
        Report(e.what());
    }
    std::error_code ec;
    if (fs::exists(logFilePath_, ec)) {
        prevLogFilePath_ = PrevPathOf(logFilePath_);
        // The copy below refuses to overwrite, so the file kept from the run before last has to go
        // first.
        if (fs::exists(prevLogFilePath_, ec)) FileHelper::DeleteFile(prevLogFilePath_);
        try {
            fs::copy_file(logFilePath_, prevLogFilePath_);
        } catch (const std::exception& e) {
            Report(e.what());
        }
    }
    // This must come after the copy, since O_TRUNC empties the file. It is opened for reading too
    // because GetContent reads through this same descriptor.
    file_ = ::open(logFilePath_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file_ < 0) Report("cannot open the log file " + logFilePath_ + ": " + std::strerror(errno));
    // Room for the lines that matter most when the disk fills up (saves failing), taken now while there
    // is some; the file's length stays what was written.
    if (file_ >= 0) (void)::fallocate(file_, FALLOC_FL_KEEP_SIZE, 0, kReservedBytes);
}

FileLogRecorder::~FileLogRecorder() {
    if (file_ >= 0) ::close(file_);
    if (prevfile_ >= 0) ::close(prevfile_);
}

void FileLogRecorder::Log(std::string_view msg) { Write("[INFO：", msg); }
void FileLogRecorder::LogWarn(std::string_view msg) { Write("[WARN：", msg); }
void FileLogRecorder::LogError(std::string_view msg) { Write("[ERROR：", msg); }

// Builds a line such as "[WARN：2024-3-7 9:5:2]text" and hands it over in one piece, so lines from
// different threads cannot mix.
void FileLogRecorder::Write(std::string_view tag, std::string_view msg) {
    std::string line;
    line.reserve(tag.size() + msg.size() + 24);
    line += tag;
    // Fetching the time takes lock_ itself, and the mutex is not recursive, so this has to happen
    // before the guard below is made.
    line += DateTimeNowFormat();
    line += ']';
    // Tests the pointer, not the length: an empty text with a valid pointer leaves nothing after
    // the bracket.
    line += msg.data() ? msg : std::string_view("null");
    line += "\r\n";
    std::string failure;
    {
        std::lock_guard guard(lock_);
        if (file_ < 0)
            failure = "the log file " + logFilePath_ + " is not open";
        else if (!WriteAll(file_, line))
            failure = "cannot write the log file " + logFilePath_ + ": " + std::strerror(errno);
    }
    // Reported outside the lock: the report may come back to this recorder through the log hooks.
    if (!failure.empty()) Report(failure);
}

void FileLogRecorder::Report(const std::string& message) {
    if (onFailure_)
        onFailure_(message);
    else
        CLogger::LogError(message);
}

std::string FileLogRecorder::GetContent() {
    std::lock_guard guard(lock_);
    if (file_ < 0) throw std::system_error(EBADF, std::generic_category(), "the log file is not open");
    return ReadWhole(file_);
}

std::string FileLogRecorder::GetPrevContent() {
    std::error_code ec;
    // The path is empty when no earlier log existed at construction; if it is set but its copy
    // failed, the existence check gives the same "NULL".
    if (prevLogFilePath_.empty() || !fs::exists(prevLogFilePath_, ec)) return "NULL";
    std::lock_guard guard(lock_);
    // Opened on the first request and kept until the destructor; ReadWhole rewinds, so repeated
    // calls each return the full text.
    if (prevfile_ < 0) {
        prevfile_ = ::open(prevLogFilePath_.c_str(), O_RDONLY | O_CLOEXEC);
        if (prevfile_ < 0)
            throw std::system_error(errno, std::generic_category(), "open " + prevLogFilePath_);
    }
    return std::string(PrevSeparator) + "\r\n" + ReadWhole(prevfile_);
}

std::string FileLogRecorder::FormatTimeStamp(const std::tm& t) {
    // The year is counted from 1900 and the month from 0, so tm_year 124 and tm_mon 2 print as
    // 2024-3.
    return std::to_string(t.tm_year + 1900) + "-" + std::to_string(t.tm_mon + 1) + "-" +
           std::to_string(t.tm_mday) + " " + std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min) +
           ":" + std::to_string(t.tm_sec);
}

std::string FileLogRecorder::DateTimeNowFormat() { return FormatTimeStamp(Now()); }

void FileLogRecorder::SetLocalTimeSource(LocalTimeSource source) {
    std::lock_guard guard(lock_);
    now_ = std::move(source);
}

std::tm FileLogRecorder::Now() {
    {
        std::lock_guard guard(lock_);
        // A custom source runs with lock_ held, so it must not log to this recorder or call its
        // other locking methods.
        if (now_) return now_();
    }
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Fills the local struct, where plain localtime would return a buffer shared between threads.
    localtime_r(&t, &local);
    return local;
}

}  // namespace Common
