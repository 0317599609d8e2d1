#pragma once
#include <atomic>
#include <exception>
#include <string>
#include <string_view>

namespace Common {

class FileLogRecorder;

// The framework's logger. Every report goes to the engine console at its level and, as one line, to the
// general log file "Brelvok.log" (made, after the previous run's file was kept as "Brelvok-prev.log",
// when the logger is first used). A message whose data pointer is null is written as "null".
// Safe to call from any thread; the first use must come from the main thread.
class CLogger {
  public:
    // A message as callers hand it: a null C string is a message like any other, written "null",
    // instead of being read through.
    struct Message : std::string_view {
        Message() = default;
        Message(const char* text) : std::string_view(text ? std::string_view(text) : std::string_view()) {}
        Message(std::string_view text) : std::string_view(text) {}
        Message(const std::string& text) : std::string_view(text) {}
    };

    // Release-build switches (Init turns the first two off outside debug builds).
    static inline std::atomic<bool> enableLog{true};
    static inline std::atomic<bool> enableWarnLog{true};
    static inline std::atomic<bool> enableErrorLog{true};
    static inline std::atomic<bool> enableDebug{true};

    static void Log(Message msg, Message color = {});
    // Like Log, whatever enableLog says. A colour that is not blank wraps the console text in
    // <color=...> tags; the file line never carries them.
    static void ForceLog(Message msg, Message color = {});
    static void LogWarn(Message msg);
    static void LogError(Message msg);
    // Reports at warning level, despite its name.
    static void LogError_Debug(Message msg);
    static void Log_Debug(Message msg, Message color = {});
    // The exception's message and, on the next line, its type.
    static void LogException(const std::exception& e);
    // An INFO line "key[elapsedMs=N]" in the time file (N counts from Init; 0 before it).
    static void LogTimeStamp(Message key);
    // An INFO line in the resource file.
    static void LogResource(Message msg);

    // The upload address; it starts as the setting "log.upload_url" (empty: no uploads).
    static void SetWebLogUrl(std::string url);
    static std::string webLogUrl();

    // Once: release builds drop info and warning reports; console errors from any thread and exceptions
    // that escape engine callbacks are written to the general file (each once).
    static void Init();
    static bool isInit();
    static bool isDebugBuild();

    // Form posts of the log files to the upload address, fire and forget, 10-second time-out.
    static void SendGeneralLogToWeb();
    static void SendTimeLogToWeb();
    static void SendResourceLogToWeb();

    static FileLogRecorder& generalRecorder();
    static FileLogRecorder& timeRecorder();
    static FileLogRecorder& resRecorder();

    // Back to the state before first use: hooks removed, files closed, switches on. For tests and for a
    // restarted runtime.
    static void Reset();
};

}  // namespace Common
