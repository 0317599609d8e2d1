#pragma once
#include <atomic>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace Common {

// One log file: made (emptied) when the recorder is made, after the previous run's file was copied to the
// name ending in "-prev.log"; each report is one line "[LEVEL：time]text\r\n", written at once.
// Every write and read-back holds the recorder's lock, so threads may share a recorder.
class FileLogRecorder {
  public:
    // Where the recorder reports its own failures (a failed copy, open or write); by default
    // CLogger::LogError.
    using FailureReport = std::function<void(const std::string& message)>;
    // The local wall-clock time of a line.
    using LocalTimeSource = std::function<std::tm()>;

    static constexpr std::string_view PrevSeparator =
        "==================================PREV===================================";

    explicit FileLogRecorder(std::string fileName, FailureReport onFailure = {});
    ~FileLogRecorder();
    FileLogRecorder(const FileLogRecorder&) = delete;
    FileLogRecorder& operator=(const FileLogRecorder&) = delete;

    void Log(std::string_view msg);
    void LogWarn(std::string_view msg);
    void LogError(std::string_view msg);

    // The whole current file; the next line is still appended at its end. Throws std::system_error when
    // the file cannot be read.
    std::string GetContent();
    // The previous run's file headed by the PREV separator line, or "NULL" when there is none.
    std::string GetPrevContent();

    std::string DateTimeNowFormat();
    // "{0}-{1}-{2} {3}:{4}:{5}": year, month, day, hour, minute, second, without leading zeros.
    static std::string FormatTimeStamp(const std::tm& t);
    void SetLocalTimeSource(LocalTimeSource source);

    // persistentDataPath + "/" + name + ".log", worked out once.
    const std::string& LogFilePath() const { return logFilePath_; }
    const std::string& prevLogFilePath() const { return prevLogFilePath_; }
    // Kept for callers that switch it; writes are serialised whether it is on or not.
    bool supportMTR() const { return supportMTR_; }
    void SetSupportMTR(bool on) { supportMTR_ = on; }

  private:
    void Write(std::string_view tag, std::string_view msg);
    void Report(const std::string& message);
    std::tm Now();

    std::mutex lock_;
    int file_ = -1;
    int prevfile_ = -1;
    std::string logFilePath_;
    std::string fileName_;
    std::atomic<bool> supportMTR_{false};
    std::string prevLogFilePath_;
    FailureReport onFailure_;
    LocalTimeSource now_;
};

}  // namespace Common
