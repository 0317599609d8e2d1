/*
 * Sends log reports to the engine console and to log files, and posts the files' contents to a web
 * address on request. All calls share one mutex-guarded State, whose recorders are made on first
 * use: General makes the main one, Made the time and resource ones. Init hooks into the engine so
 * that console errors and uncaught exceptions from elsewhere also reach the general file, and
 * Reset undoes it. Two per-thread markers keep the logger's own output from coming back to it.
 */
#include "MyCommon/Logger/CLogger.h"

#include <cxxabi.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <typeinfo>

#include "MyCommon/Logger/FileLogRecorder.h"
#include "MyCommon/NetWork/Http/HttpConnection.h"
#include "engine/app/Application.h"
#include "engine/app/Settings.h"
#include "engine/log/Debug.h"

namespace Common {
namespace {

// The mutex guards the fields below it. It is not recursive, so General, which locks it, must be
// called before taking it and never while holding it.
struct State {
    std::mutex m;
    std::shared_ptr<FileLogRecorder> general, time, resource;
    std::optional<std::string> webLogUrl;
    bool isInit = false, isDebugBuild = false;
    std::optional<std::chrono::steady_clock::time_point> stopwatchStart;
    int listenerId = 0, hookId = 0;
};
State& S() {
    // Built on the first call, which lets code running during static initialization log as well.
    static State s;
    return s;
}

// Set while this thread is making the general recorder: its own failures cannot go into it yet.
thread_local bool makingGeneral = false;
// Set while the logger itself writes to the console, so the console hook does not write it a second time.
thread_local int selfReport = 0;

void Console(engine::LogType type, std::string_view text) {
    // A counter and not a flag, so a nested console write does not end the marking of the outer
    // one.
    ++selfReport;
    engine::Debug::LogMessage(type, text);
    --selfReport;
}

// Only a null data pointer becomes "null"; an empty text such as "" stays empty.
std::string_view TextOf(std::string_view msg) { return msg.data() ? msg : std::string_view("null"); }

std::shared_ptr<FileLogRecorder> General() {
    // Must come before the lock: this thread already holds the mutex while it makes the recorder,
    // and a report from inside that step would otherwise lock it twice. Callers therefore check
    // for null and write to the console only.
    if (makingGeneral) return nullptr;
    State& s = S();
    std::lock_guard lock(s.m);
    if (!s.general) {
        makingGeneral = true;
        // A failure of the general file reaches the console only: it must not loop back into this file.
        s.general = std::make_shared<FileLogRecorder>(
            "Brelvok", [](const std::string& message) { Console(engine::LogType::Error, message); });
        makingGeneral = false;
    }
    // Read once and then kept. An address set to the empty string still counts as present, so the
    // setting does not replace it.
    if (!s.webLogUrl) s.webLogUrl = engine::Settings::GetString("log.upload_url");
    return s.general;
}

// The time and resource recorders, made on first use. They are made outside the state lock, since a
// failure while making one is reported through the general file.
std::shared_ptr<FileLogRecorder> Made(std::shared_ptr<FileLogRecorder> State::*slot, const char* name) {
    General();
    State& s = S();
    static std::mutex making;
    // Held across both the check and the creation, so of two threads asking at once the second
    // waits and then finds the slot filled.
    std::lock_guard makingLock(making);
    {
        std::lock_guard lock(s.m);
        if (s.*slot) return s.*slot;
    }
    auto made = std::make_shared<FileLogRecorder>(name);
    std::lock_guard lock(s.m);
    s.*slot = made;
    return made;
}

std::string TypeName(const std::exception& e) {
    int status = 0;
    // typeid on the reference gives the dynamic type, so a std::runtime_error passed as
    // std::exception is named as such. The demangled buffer comes from malloc and needs free; if
    // demangling fails, the raw name is used.
    std::unique_ptr<char, void (*)(void*)> out(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(typeid(e).name());
}

void OnLogMessage(const std::string& message, const std::string& stackTrace, engine::LogType type) {
    // Exceptions reach the file through the exception hook; the logger's own errors are written already.
    if (type != engine::LogType::Error || selfReport > 0) return;
    if (auto g = General()) g->LogError(message + "\n" + stackTrace);
}

void OnUncaughtException(const std::string& typeName, const std::string& message) {
    if (!CLogger::enableErrorLog) return;
    try {
        if (auto g = General()) g->LogError(message + "\n" + typeName);
    } catch (...) {
        // The hook must never throw into the engine's barrier.
    }
}

void Upload(const char* field, const std::string& content) {
    std::string url = CLogger::webLogUrl();
    HttpConnection* connection = HttpConnection::Instance();
    if (!connection) {
        CLogger::LogError("log upload to " + url + " skipped: no scene is running");
        return;
    }
    engine::HttpForm form;
    form.AddField(field, content);
    connection->RequestWithForm(url, form, nullptr, 10);
}

}  // namespace

void CLogger::Log(Message msg, Message color) {
    // Called even when the switch is off, so the first use of the logger makes the general file
    // whatever the switches say.
    General();
    if (enableLog) ForceLog(msg, color);
}

void CLogger::ForceLog(Message msg, Message color) {
    auto g = General();
    std::string_view text = TextOf(msg);
    bool coloured = false;
    // One character that is not whitespace makes the colour count: "red" gives
    // <color=red>text</color>, while an empty or blank colour leaves the text plain.
    for (char c : color)
        coloured = coloured || !(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f');
    if (coloured)
        Console(engine::LogType::Log, "<color=" + std::string(color) + ">" + std::string(text) + "</color>");
    else
        Console(engine::LogType::Log, text);
    if (g) g->Log(text);
}

void CLogger::LogWarn(Message msg) {
    auto g = General();
    if (!enableWarnLog) return;
    Console(engine::LogType::Warning, TextOf(msg));
    if (g) g->LogWarn(TextOf(msg));
}

void CLogger::LogError(Message msg) {
    auto g = General();
    if (!enableErrorLog) return;
    Console(engine::LogType::Error, TextOf(msg));
    if (g) g->LogError(TextOf(msg));
}

void CLogger::LogError_Debug(Message msg) { LogWarn(msg); }

// Writes nothing; the call only makes sure that the general recorder exists.
void CLogger::Log_Debug(Message, Message) { General(); }

void CLogger::LogException(const std::exception& e) {
    auto g = General();
    if (!enableErrorLog) return;
    std::string text = std::string(e.what()) + "\n" + TypeName(e);
    Console(engine::LogType::Error, text);
    if (g) g->LogError(text);
}

void CLogger::LogTimeStamp(Message key) {
    if (!enableLog) {
        General();
        return;
    }
    long long ms = 0;
    {
        General();
        State& s = S();
        std::lock_guard lock(s.m);
        // The lock ends with this block because timeRecorder takes the same mutex. Milliseconds
        // are truncated: 1250.9 ms after Init, the key "load" gives "load[elapsedMs=1250]".
        if (s.stopwatchStart)
            ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                       *s.stopwatchStart)
                     .count();
    }
    timeRecorder().Log(std::string(key) + "[elapsedMs=" + std::to_string(ms) + "]");
}

void CLogger::LogResource(Message msg) {
    General();
    if (enableLog) resRecorder().Log(TextOf(msg));
}

void CLogger::SetWebLogUrl(std::string url) {
    General();
    State& s = S();
    std::lock_guard lock(s.m);
    s.webLogUrl = std::move(url);
}

std::string CLogger::webLogUrl() {
    General();
    State& s = S();
    std::lock_guard lock(s.m);
    return s.webLogUrl.value_or(std::string());
}

void CLogger::Init() {
    auto g = General();
    State& s = S();
    {
        std::lock_guard lock(s.m);
        // The flag is tested and set under one lock, so of several callers only one goes on to
        // register the hooks; a second registration would write each error twice.
        if (s.isInit) return;
        s.isInit = true;
        s.isDebugBuild = engine::Application::isDebugBuild() || engine::Application::isEditor();
        s.stopwatchStart = std::chrono::steady_clock::now();
    }
    if (g) g->SetSupportMTR(true);
    // Error reports stay on in release builds.
    if (!s.isDebugBuild) {
        enableLog = false;
        enableWarnLog = false;
    }
    // The threaded listener hears every thread, the main thread included, so one subscription suffices.
    s.listenerId = engine::Debug::AddThreadedLogListener(&OnLogMessage);
    s.hookId = engine::Debug::AddUnhandledExceptionHook(&OnUncaughtException);
}

bool CLogger::isInit() {
    std::lock_guard lock(S().m);
    return S().isInit;
}

bool CLogger::isDebugBuild() {
    std::lock_guard lock(S().m);
    return S().isDebugBuild;
}

void CLogger::SendGeneralLogToWeb() {
    if (webLogUrl().empty()) return;
    try {
        // Two separate posts, the current content first and then that of the previous run. Unlike
        // the time and resource uploads, this one does not depend on enableLog.
        Upload("log", generalRecorder().GetContent());
        Upload("log", generalRecorder().GetPrevContent());
    } catch (const std::exception& e) {
        LogError(std::string("SendGeneralLogToWeb: ") + e.what());
    }
}

void CLogger::SendTimeLogToWeb() {
    // Tested before timeRecorder is called, since that call would make the recorder just to upload
    // it.
    if (webLogUrl().empty() || !enableLog) return;
    try {
        Upload("time", timeRecorder().GetContent());
    } catch (const std::exception& e) {
        LogError(std::string("SendTimeLogToWeb: ") + e.what());
    }
}

void CLogger::SendResourceLogToWeb() {
    if (webLogUrl().empty() || !enableLog) return;
    try {
        Upload("resource", resRecorder().GetContent());
    } catch (const std::exception& e) {
        LogError(std::string("SendResourceLogToWeb: ") + e.what());
    }
}

FileLogRecorder& CLogger::generalRecorder() { return *General(); }
// The member pointer tells Made which slot of State to look in and fill.
FileLogRecorder& CLogger::timeRecorder() { return *Made(&State::time, "time"); }
FileLogRecorder& CLogger::resRecorder() { return *Made(&State::resource, "resource"); }

void CLogger::Reset() {
    State& s = S();
    int listener = 0, hook = 0;
    {
        std::lock_guard lock(s.m);
        listener = s.listenerId;
        hook = s.hookId;
        // Zero stands for "not registered", so a second Reset removes nothing. The ids are copied
        // out first because the removal happens after the mutex is released, which the hooks
        // themselves need through General.
        s.listenerId = s.hookId = 0;
        s.general.reset();
        s.time.reset();
        s.resource.reset();
        s.webLogUrl.reset();
        s.isInit = s.isDebugBuild = false;
        s.stopwatchStart.reset();
    }
    if (listener) engine::Debug::RemoveLogListener(listener);
    if (hook) engine::Debug::RemoveUnhandledExceptionHook(hook);
    enableLog = enableWarnLog = enableErrorLog = enableDebug = true;
}

}  // namespace Common
