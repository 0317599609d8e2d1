#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

// Debug is for what only someone chasing a fault wants, line after line: it is dropped unless turned on.
enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4, Debug = 5 };

// The console log. Every message goes to standard error and to the listeners:
// the threaded listeners hear every message on the thread that logged it; the main-thread
// listeners hear only messages logged on the main thread.
class Debug {
public:
    using Listener = std::function<void(const std::string& condition, const std::string& stackTrace, LogType)>;
    using ExceptionHook = std::function<void(const std::string& typeName, const std::string& message)>;

    static void Log(std::string_view message);
    // The parts joined into one message, without building a string of them first (lines logged for
    // every coin on the board).
    static void LogParts(std::initializer_list<std::string_view> parts);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    // A debug line (from here or LogMessage) reaches neither standard error nor any listener while the
    // debug level is off, as it is by default.
    static void LogDebug(std::string_view message);
    static void LogMessage(LogType type, std::string_view message);
    // An exception that escaped a callback: logged as an error-level entry and handed to the hooks.
    static void LogException(const std::string& typeName, const std::string& message, std::string_view where);

    static int AddLogListener(Listener l);            // main thread only
    static int AddThreadedLogListener(Listener l);    // any thread
    static void RemoveLogListener(int id);
    static int AddUnhandledExceptionHook(ExceptionHook h);
    static void RemoveUnhandledExceptionHook(int id);

    // Standard-error echo (on by default; tests may quieten it).
    static void SetConsoleEcho(bool on);
    // From here on the lines for standard error wait (the listeners still hear each at once), until
    // ReleaseConsoleEcho prints them in the order they came, or drops them when `print` is false.
    static void HoldConsoleEcho();
    static void ReleaseConsoleEcho(bool print);
    static void SetDebugLevel(bool on);
    static bool debugLevel();
    // Which thread the main-thread listeners belong to; MainThread::BindToCurrentThread keeps it in step.
    static void SetMainThread(std::thread::id id);
};

}  // namespace engine
