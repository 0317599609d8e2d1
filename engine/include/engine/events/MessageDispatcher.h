#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Messages by name with one payload, delivered to the listeners of that name: at once, or after a
// delay in scaled seconds (delivered during the frame's update phase).
class MessageDispatcher {
public:
    using Handler = std::function<void(const std::any& data)>;
    static std::uint64_t AddListener(std::string_view name, Handler handler);
    static void RemoveListener(std::string_view name, std::uint64_t id);
    static void RemoveAllListeners(std::string_view name);
    static void SendMessage(std::string_view name, std::any data = {}, float delaySeconds = 0);
    static std::size_t ListenerCount(std::string_view name);

    // Runtime hooks.
    static void Tick();
    static void Reset();
};

}  // namespace engine
