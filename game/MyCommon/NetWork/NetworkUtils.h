#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/routine/Coroutine.h"

namespace engine {
class Image;
}

namespace Common {

// JSON posts and GETs. A reply of any HTTP status counts as a reply: its body is the result. A request that
// gets no reply (no connection, time-out, undecodable reply) is logged as an error; the blocking forms then
// return no value and the callback forms call back with replied = false and the error text.
// Blocking forms block the calling thread (on the main thread, the frame stalls). Callback forms call back
// on the main thread in a later frame. The time-out covers the whole exchange. Only the start of a long
// reply is logged.
class NetworkUtils {
  public:
    using Callback = std::function<void(bool replied, const std::string& text)>;

    // The time-out of a web request, connecting to the last byte of the reply: the setting
    // "net.timeout_seconds", short by default so a silent or dripping server soon gives up.
    static constexpr double kTimeoutSeconds = 10;
    static constexpr double kMostTimeoutSeconds = 3600;
    static double TimeoutSeconds();

    // Sent as indented JSON text.
    static std::optional<std::string> Post(const std::string& url, const nlohmann::json& data);
    static std::optional<std::string> Post(const std::string& url, const std::string& data);
    static std::optional<std::string> Post(const std::string& url, const char* data);
    // Sent as compact JSON text.
    static void Post(const std::string& url, const nlohmann::json& data, Callback callback);
    static void Post(const std::string& url, const std::string& data, Callback callback);
    static void Post(const std::string& url, const char* data, Callback callback);
    static std::optional<std::string> Get(const std::string& url);
    static void Get(const std::string& url, Callback callback);
    // A routine (start it on a behaviour) that downloads a picture into an image element, and into the
    // sprite renderer on the element's object when it has one. Failures are logged; the image keeps
    // what it showed.
    static engine::Coroutine BindImage(std::string mediaUrl, engine::Ref<engine::Image> rawImage);
};

}  // namespace Common
