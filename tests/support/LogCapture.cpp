/*
 * Collects log messages through a listener that may be called on other threads, so the listener
 * and every reader of the list take the same mutex. The listener holds `this`, which is why the
 * destructor unregisters it by the id the constructor kept.
 */
#include "support/LogCapture.h"

namespace test {

LogCapture::LogCapture() {
    id_ = engine::Debug::AddThreadedLogListener([this](const std::string& text, const std::string&, engine::LogType t) {
        std::lock_guard lock(m_);
        lines_.push_back({t, text});
    });
}
LogCapture::~LogCapture() { engine::Debug::RemoveLogListener(id_); }

// Returns a copy made under the lock, so the caller can walk it while logging goes on.
std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(m_);
    return lines_;
}
bool LogCapture::Contains(const std::string& f) const {
    std::lock_guard lock(m_);
    for (auto& l : lines_)
        if (l.text.find(f) != std::string::npos) return true;
    return false;
}
bool LogCapture::Contains(engine::LogType type, const std::string& f) const {
    std::lock_guard lock(m_);
    for (auto& l : lines_)
        if (l.type == type && l.text.find(f) != std::string::npos) return true;
    return false;
}
int LogCapture::Count(engine::LogType type) const {
    std::lock_guard lock(m_);
    int n = 0;
    for (auto& l : lines_) n += l.type == type;
    return n;
}
void LogCapture::Clear() {
    std::lock_guard lock(m_);
    lines_.clear();
}

}  // namespace test
