#include "engine/log/Debug.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Entry {
    int id;
    Debug::Listener fn;
    // False limits the listener to messages logged on the main thread; those from other threads
    // are dropped for it, not queued.
    bool threaded;
};
struct HookEntry {
    int id;
    Debug::ExceptionHook fn;
};

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::vector<Entry>& Listeners() {
    static std::vector<Entry> v;
    return v;
}
std::vector<HookEntry>& Hooks() {
    static std::vector<HookEntry> v;
    return v;
}
std::atomic<int> nextId{1};
std::atomic<bool> echo{true};
std::atomic<bool> debugOn{false};
// Main-thread listeners hear only what this thread logs; MainThread::BindToCurrentThread moves it.
std::atomic<std::thread::id> mainThread{std::this_thread::get_id()};
thread_local int reentry = 0;  // a listener that logs must not loop back into itself

// What one thread's logging keeps between messages, with its room, so that logging allocates nothing
// once it is large enough: the text handed to the listeners, their snapshot, and the line LogParts
// joins (sized for the usual line from the first message on).
struct ThreadLog {
    ThreadLog() { joined.reserve(256); }
    std::string text;
    std::vector<Entry> snapshot;
    std::string joined;
};
ThreadLog& Mine() {
    thread_local ThreadLog log;
    return log;
}

const char* Label(LogType t) {
    switch (t) {
        case LogType::Error: return "error";
        case LogType::Assert: return "assert";
        case LogType::Warning: return "warning";
        case LogType::Log: return "info";
        case LogType::Exception: return "exception";
        case LogType::Debug: return "debug";
    }
    return "log";
}

// Lines for standard error held back (see HoldConsoleEcho), in the order they were logged. `holding`
// is read first, so a line costs no lock while nothing is held.
struct Held {
    std::mutex m;
    std::atomic<bool> holding{false};
    std::vector<std::string> lines;
};
// Never destroyed: a line that another static's destructor logs at exit still finds it.
Held& HeldLines() {
    static Held* h = new Held;
    return *h;
}

void Echo(LogType type, std::string_view message) {
    Held& held = HeldLines();
    if (held.holding) {
        std::lock_guard lock(held.m);
        // Released meanwhile: the held lines are out already, so this one follows them.
        if (held.holding) {
            held.lines.push_back("[" + std::string(Label(type)) + "] " + std::string(message) + "\n");
            return;
        }
    }
    std::fprintf(stderr, "[%s] %.*s\n", Label(type), static_cast<int>(message.size()), message.data());
}

}  // namespace

void Debug::SetConsoleEcho(bool on) { echo = on; }

void Debug::HoldConsoleEcho() {
    Held& held = HeldLines();
    std::lock_guard lock(held.m);
    held.holding = true;
}

void Debug::ReleaseConsoleEcho(bool print) {
    Held& held = HeldLines();
    std::lock_guard lock(held.m);
    if (print)
        for (const std::string& line : held.lines) std::fputs(line.c_str(), stderr);
    held.lines.clear();
    held.holding = false;
}

void Debug::SetDebugLevel(bool on) { debugOn = on; }

bool Debug::debugLevel() { return debugOn; }

void Debug::SetMainThread(std::thread::id id) { mainThread = id; }

void Debug::LogMessage(LogType type, std::string_view message) {
    if (type == LogType::Debug && !debugOn) return;
    if (echo) Echo(type, message);
    if (reentry > 0) return;
    ++reentry;
    // One message at a time per thread (see reentry).
    ThreadLog& mine = Mine();
    std::string& text = mine.text;
    std::vector<Entry>& snapshot = mine.snapshot;
    text.assign(message);
    {
        std::lock_guard lock(Mutex());
        snapshot = Listeners();
    }
    bool onMain = std::this_thread::get_id() == mainThread.load();
    for (auto& e : snapshot) {
        if (!e.threaded && !onMain) continue;
        try {
            e.fn(text, std::string(), type);
        } catch (...) {
            // A failing log listener cannot be reported through the log it broke.
            if (echo) std::fprintf(stderr, "[error] a log listener threw\n");
        }
    }
    snapshot.clear();
    --reentry;
}

void Debug::Log(std::string_view m) { LogMessage(LogType::Log, m); }

void Debug::LogParts(std::initializer_list<std::string_view> parts) {
    // Per thread and kept: LogMessage copies the text before any listener could log again.
    std::string& joined = Mine().joined;
    joined.clear();
    for (std::string_view part : parts) joined.append(part);
    LogMessage(LogType::Log, joined);
}
void Debug::LogWarning(std::string_view m) { LogMessage(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { LogMessage(LogType::Error, m); }
void Debug::LogDebug(std::string_view m) { LogMessage(LogType::Debug, m); }

void Debug::LogException(const std::string& typeName, const std::string& message, std::string_view where) {
    std::string text = typeName + ": " + message;
    // Type "IoError", message "no file" and where "Load" give "IoError: no file (in Load)".
    if (!where.empty()) text += " (in " + std::string(where) + ")";
    LogMessage(LogType::Exception, text);
    std::vector<HookEntry> snapshot;
    {
        std::lock_guard lock(Mutex());
        snapshot = Hooks();
    }
    // LogMessage has dropped its reentry count by now, so a hook may log and reach the listeners.
    for (auto& h : snapshot) {
        try {
            h.fn(typeName, message);
        } catch (...) {
            if (echo) std::fprintf(stderr, "[error] an exception hook threw\n");
        }
    }
}

int Debug::AddLogListener(Listener l) {
    std::lock_guard lock(Mutex());
    int id = nextId++;
    Listeners().push_back({id, std::move(l), false});
    return id;
}
int Debug::AddThreadedLogListener(Listener l) {
    std::lock_guard lock(Mutex());
    int id = nextId++;
    Listeners().push_back({id, std::move(l), true});
    return id;
}
void Debug::RemoveLogListener(int id) {
    std::lock_guard lock(Mutex());
    auto& v = Listeners();
    std::erase_if(v, [id](const Entry& e) { return e.id == id; });
}
int Debug::AddUnhandledExceptionHook(ExceptionHook h) {
    std::lock_guard lock(Mutex());
    int id = nextId++;
    Hooks().push_back({id, std::move(h)});
    return id;
}
void Debug::RemoveUnhandledExceptionHook(int id) {
    std::lock_guard lock(Mutex());
    std::erase_if(Hooks(), [id](const HookEntry& e) { return e.id == id; });
}

}  // namespace engine
