#include "MyCommon/Logger/CLogger.h"

#include "engine/log/Debug.h"

namespace Common {

// Console only for now; the log files come with the file recorder.
void CLogger::Log(std::string_view msg, std::string_view color) { ForceLog(msg, color); }
void CLogger::ForceLog(std::string_view msg, std::string_view) { engine::Debug::Log(msg); }
void CLogger::LogWarn(std::string_view msg) { engine::Debug::LogWarning(msg); }
void CLogger::LogError(std::string_view msg) { engine::Debug::LogError(msg); }
void CLogger::LogError_Debug(std::string_view msg) { LogWarn(msg); }
void CLogger::Log_Debug(std::string_view, std::string_view) {}

}  // namespace Common
