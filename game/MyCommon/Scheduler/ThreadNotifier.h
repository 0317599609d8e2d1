#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace Common {

// One-shot tasks that run once in the next scheduler pass.
class ThreadNotifier {
public:
    void ThreadTask(std::function<void()> task) { AddTask(std::move(task)); }
    void AddTask(std::function<void()> task);
    void DeleteTask(std::uint16_t id);
    std::uint16_t GetRandomShortID() const;
    void Update();
    std::size_t Count() const;

private:
    mutable std::mutex mutex_;
    std::map<std::uint16_t, std::function<void()>> tasks_;
};

}  // namespace Common
