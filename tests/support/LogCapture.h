/*
 * Declares a scoped recorder of log messages, with queries by text and by type.
 */
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/log/Debug.h"

namespace test {

// Records every console message while alive (from any thread).
class LogCapture {
public:
    struct Line {
        engine::LogType type;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    std::vector<Line> lines() const;
    bool Contains(const std::string& fragment) const;
    bool Contains(engine::LogType type, const std::string& fragment) const;
    int Count(engine::LogType type) const;
    void Clear();

private:
    // Names the registered listener so that the destructor can remove it.
    int id_;
    // Mutable because the const queries lock it too.
    mutable std::mutex m_;
    std::vector<Line> lines_;
};

}  // namespace test
