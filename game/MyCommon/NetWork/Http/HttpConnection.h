#pragma once
#include <functional>
#include <optional>
#include <string>

#include "MyCommon/MonoSingleton.h"
#include "engine/net/Http.h"

namespace Common {

using HttpConnCallback = std::function<void(bool isSuccess, const std::string& msg)>;

// Form posts (or plain GETs) that run across frames with a time-out counted in game time: it stops
// while the time scale is 0. The callback hears (true, reply text), (false, the request's error text) or,
// after the time-out, (false, "timeout"). A request whose manager is destroyed ends without a callback.
class HttpConnection : public MonoSingleton<HttpConnection> {
    ZORBEL_COMPONENT(HttpConnection)
  public:
    static constexpr std::string_view FullName() { return "Common.HttpConnection"; }

    // A POST of the form's fields when a form is given, a GET of url otherwise. Returns at once.
    void RequestWithForm(std::string url, std::optional<engine::HttpForm> form,
                         HttpConnCallback callback = nullptr, float timeout = 10);

  private:
    engine::Coroutine AysnRequest(std::string url, std::optional<engine::HttpForm> form,
                                  HttpConnCallback callback, float timeout);
};

}  // namespace Common
