/*
 * Keeps one-shot tasks in a mutex-guarded map under random ids and runs them from Update, on the
 * thread that calls it. Update works on a copy and holds no lock while a task runs, so a task may
 * add others; those wait for the next pass.
 */
#include "MyCommon/Scheduler/ThreadNotifier.h"

#include <string>
#include <vector>

#include "MyCommon/Logger/CLogger.h"
#include "MyCommon/Scheduler/ShortId.h"
#include "engine/core/Barrier.h"

namespace Common {

std::uint16_t ThreadNotifier::GetRandomShortID() const {
    std::lock_guard lock(mutex_);
    return DrawShortId(tasks_);
}

void ThreadNotifier::AddTask(std::function<void()> task) {
    std::uint16_t id = GetRandomShortID();
    bool added = false;
    {
        std::lock_guard lock(mutex_);
        if (id != 0) added = tasks_.emplace(id, std::move(task)).second;
    }
    if (!added) CLogger::Log("ID = " + std::to_string(id) + " is repeated");
}

void ThreadNotifier::DeleteTask(std::uint16_t id) {
    std::lock_guard lock(mutex_);
    tasks_.erase(id);
}

std::size_t ThreadNotifier::Count() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void ThreadNotifier::Update() {
    std::vector<std::pair<std::uint16_t, std::function<void()>>> entries;
    {
        std::lock_guard lock(mutex_);
        entries.assign(tasks_.begin(), tasks_.end());
    }
    for (auto& [key, task] : entries) {
        // A task that throws is logged and still deleted below, so it neither stops the others nor
        // runs again.
        try {
            if (task) task();
        } catch (...) {
            std::string type, message;
            engine::DescribeCurrentException(type, message);
            CLogger::LogError(type + ": " + message);
        }
        DeleteTask(key);
    }
}

}  // namespace Common
