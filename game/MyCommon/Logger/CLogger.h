#pragma once
#include <string>
#include <string_view>

namespace Common {

// The framework's logger: console and the general log file.
class CLogger {
public:
    static void Log(std::string_view msg, std::string_view color = {});
    static void ForceLog(std::string_view msg, std::string_view color = {});
    static void LogWarn(std::string_view msg);
    static void LogError(std::string_view msg);
    static void LogError_Debug(std::string_view msg);
    static void Log_Debug(std::string_view msg, std::string_view color = {});
};

}  // namespace Common
